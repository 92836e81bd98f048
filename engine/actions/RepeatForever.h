#pragma once
// Runs an action again and again until stopped. Rounds keep their phase:
// the time past the end of one round is carried into the next.
#include "engine/actions/Action.h"

namespace eng {

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool initWithAction(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }

    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

private:
    Ref<FiniteTimeAction> m_inner;
    double m_time = 0.0;   // time into the current round
    bool m_innerStarted = false;
};

} // namespace eng
