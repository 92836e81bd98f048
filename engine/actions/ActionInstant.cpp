/*
 * Marks itself done before update(1) runs, so isDone() already holds inside it; starting again
 * clears the mark.
 */
#include "engine/actions/ActionInstant.h"

namespace eng {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float dt) {
    m_done = true;
    update(1.f);
}

} // namespace eng
