#pragma once
// Runs an action a number of times back to back. Each round restarts the
// inner action from the node as it is then (so relative moves add up), and
// time left over at the end of a round goes into the next one.
#include "engine/actions/ActionInterval.h"

namespace eng {

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool initWithAction(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

private:
    Ref<FiniteTimeAction> m_inner;
    unsigned m_times = 0;
    unsigned m_completed = 0;   // rounds finished
    bool m_innerStarted = false;
    double m_round = 0.0;       // length of one round
};

} // namespace eng
