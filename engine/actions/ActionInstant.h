#pragma once
// An action that does its work at once: the first step calls update(1) and
// the action is done. Inside a sequence it runs at its moment in the line.
#include "engine/actions/Action.h"

namespace eng {

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }

private:
    bool m_done = false;
};

} // namespace eng
