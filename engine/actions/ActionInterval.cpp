/*
 * Turns frame times into progress, counting from zero again on each start and ignoring negative
 * steps.
 */
#include "engine/actions/ActionInterval.h"

namespace eng {

bool ActionInterval::initWithDuration(float seconds) {
    setDuration(seconds);
    m_elapsed = 0.0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0;
}

void ActionInterval::step(float dt) {
    if (dt > 0.f) m_elapsed += dt;
    if (isDone()) {
        update(1.f);
        return;
    }
    double t = m_elapsed / m_duration;   // duration > 0 here, or isDone() held
    update(static_cast<float>(t < 0.0 ? 0.0 : t));
}

// A 0.3 s action is done from about 0.29999 s; a zero duration is done at once, which keeps step()
// from dividing by zero.
bool ActionInterval::isDone() const { return m_elapsed >= m_duration - actionTimeTolerance(0.0); }

} // namespace eng
