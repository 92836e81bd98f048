#pragma once
// Runs another action faster or slower; the speed can change while it runs
// (0 holds it still).
#include "engine/actions/Action.h"

namespace eng {

class Speed : public Action {
public:
    static Speed* create(Action* action, float speed);
    bool initWithAction(Action* action, float speed);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return m_inner->isDone(); }

    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed < 0.f ? 0.f : speed; }
    Action* getInnerAction() const { return m_inner.get(); }

private:
    Ref<Action> m_inner;
    float m_speed = 1.f;
};

} // namespace eng
