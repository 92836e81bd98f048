/*
 * Sets both target links on start and clears only the live one on stop.
 */
#include "engine/actions/Action.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
    m_started = true;
}

void Action::stop() {
    m_target = nullptr;
    m_started = false;
}

} // namespace eng
