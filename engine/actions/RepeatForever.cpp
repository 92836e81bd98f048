/*
 * Plays the inner action round after round from the frame time handed to step(). Each call adds dt
 * to m_time, finishes as many rounds as that covers, then sets the inner action to its place in
 * the round still open. m_innerStarted tells step() when a new round has to be started and stop()
 * whether one is open.
 */
#include "engine/actions/RepeatForever.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"

namespace eng {

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return makeObject<RepeatForever>([&](RepeatForever* r) { return r->initWithAction(action); });
}

bool RepeatForever::initWithAction(FiniteTimeAction* action) {
    if (!action) {
        logWarning("RepeatForever: no action to repeat");
        return false;
    }
    m_inner = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_time = 0.0;
    m_inner->startWithTarget(target);
    m_innerStarted = true;
}

void RepeatForever::step(float dt) {
    if (dt > 0.f) m_time += dt;
    const double round = m_inner->getDuration();
    const double tolerance = actionTimeTolerance(round);
    while (m_target) {
        if (!m_innerStarted) {
            m_inner->startWithTarget(m_target);
            m_innerStarted = true;
        }
        if (m_time < round - tolerance) {
            double local = m_time / round;
            m_inner->update(static_cast<float>(local < 0.0 ? 0.0 : local));
            return;
        }
        m_inner->update(1.f);
        if (!m_target) return;   // a call-back ended the repeat
        m_inner->stop();
        m_innerStarted = false;
        // At 1.2 s with rounds of 0.5 s, two passes leave 0.2, so the third round is set to 0.4. A
        // round ended within the tolerance can leave m_time just below zero, which the clamp above
        // turns into 0.
        m_time -= round;
        // A round without length runs once a frame, not without end.
        if (round <= tolerance) {
            m_time = 0.0;
            return;
        }
    }
}

void RepeatForever::stop() {
    if (m_innerStarted) m_inner->stop();
    m_innerStarted = false;
    Action::stop();
}

} // namespace eng
