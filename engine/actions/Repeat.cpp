#include "engine/actions/Repeat.h"

#include "engine/base/Log.h"

namespace eng {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return makeObject<Repeat>([&](Repeat* r) { return r->initWithAction(action, times); });
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        logWarning("Repeat: no action to repeat");
        return false;
    }
    m_inner = action;
    m_times = times;
    m_round = action->getDuration();
    return ActionInterval::initWithDuration(static_cast<float>(m_round * times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_innerStarted = false;
}

void Repeat::update(float t) {
    const double total = m_round * m_times;
    const double time = static_cast<double>(t) * total;
    const double tolerance = actionTimeTolerance(total);
    while (m_target && m_completed < m_times) {
        if (!m_innerStarted) {
            m_inner->startWithTarget(m_target);
            m_innerStarted = true;
        }
        double start = m_round * m_completed;
        if (time >= start + m_round - tolerance) {
            m_inner->update(1.f);
            if (!m_target) return;   // a call-back ended the repeat
            m_inner->stop();
            m_innerStarted = false;
            ++m_completed;
            continue;
        }
        double local = (time - start) / m_round;
        m_inner->update(static_cast<float>(local < 0.0 ? 0.0 : local));
        return;
    }
}

void Repeat::stop() {
    if (m_innerStarted) m_inner->stop();
    m_innerStarted = false;
    ActionInterval::stop();
}

} // namespace eng
