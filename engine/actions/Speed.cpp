/*
 * Passes each step on to an inner action with dt scaled by the current speed, so at speed 2 a
 * frame of 0.1 s moves it on by 0.2 s.
 */
#include "engine/actions/Speed.h"

#include "engine/base/Log.h"

namespace eng {

Speed* Speed::create(Action* action, float speed) {
    return makeObject<Speed>([&](Speed* s) { return s->initWithAction(action, speed); });
}

bool Speed::initWithAction(Action* action, float speed) {
    if (!action) {
        logWarning("Speed: no action to run");
        return false;
    }
    m_inner = action;
    setSpeed(speed);
    return true;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void Speed::step(float dt) {
    if (m_target) m_inner->step(dt * m_speed);
}

void Speed::stop() {
    // The inner action may no longer be started, so it is checked first.
    if (m_inner->isStarted()) m_inner->stop();
    Action::stop();
}

} // namespace eng
