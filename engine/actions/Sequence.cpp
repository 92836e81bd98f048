/*
 * Maps one progress value onto a chain of children. initWithActions() lays their durations end to
 * end in m_ends; update() turns t into seconds, finishes each child whose end has been reached and
 * gives the next one its own fraction. m_current only moves forward until startWithTarget() resets
 * it, so a t that falls back does not replay finished children.
 */
#include "engine/actions/Sequence.h"

#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"

namespace eng {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeObject<Sequence>([&](Sequence* s) { return s->initWithActions(actions); });
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    m_actions.clear();
    m_ends.clear();
    m_total = 0.0;
    for (FiniteTimeAction* a : compactActionList(actions, "Sequence")) {
        m_actions.emplace_back(a);
        m_total += a->getDuration();
        m_ends.push_back(m_total);
    }
    return ActionInterval::initWithDuration(static_cast<float>(m_total));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::update(float t) {
    const double time = static_cast<double>(t) * m_total;
    const double tolerance = actionTimeTolerance(m_total);
    while (m_target && m_current < m_actions.size()) {
        // Hold the child: its call-back may stop us and, through the node, drop us.
        Ref<FiniteTimeAction> child = m_actions[m_current];
        if (!m_currentStarted) {
            child->startWithTarget(m_target);
            m_currentStarted = true;
        }
        double start = m_current == 0 ? 0.0 : m_ends[m_current - 1];
        double end = m_ends[m_current];
        // Children of 0.5 s and 1 s at t = 0.5: time is 0.75, so the first is finished and the
        // second gets 0.25.
        if (time >= end - tolerance) {
            child->update(1.f);
            // m_currentStarted is still set during the child's update, so a stop() from the
            // call-back has already stopped the child; going on would stop it twice.
            if (!m_target) return;   // a call-back ended this sequence
            child->stop();
            ++m_current;
            m_currentStarted = false;
            continue;
        }
        // Time before a child's start (an easing that undershoots) holds it at 0.
        double local = (time - start) / (end - start);
        child->update(static_cast<float>(local < 0.0 ? 0.0 : local));
        return;
    }
}

void Sequence::stop() {
    if (m_currentStarted && m_current < m_actions.size()) m_actions[m_current]->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

} // namespace eng
