#pragma once
// Easing wrappers: run an inner timed action with its progress bent by one
// of the curves in Easing.h. Progress 0 and 1 pass through unchanged, so an
// eased move still ends exactly on its target.
#include "engine/actions/ActionInterval.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    bool initWithAction(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

    ActionInterval* getInnerAction() const { return m_inner.get(); }
    virtual double ease(double t) const = 0;

protected:
    Ref<ActionInterval> m_inner;
};

// Curves with a rate (the power of t).
class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float rate);
    float getRate() const { return m_rate; }

protected:
    float m_rate = 2.f;
};

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    double ease(double t) const override;
};

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    double ease(double t) const override;
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    double ease(double t) const override;
};

// Elastic curves with a period (0.3 unless given).
class EaseElastic : public ActionEase {
public:
    static constexpr float kDefaultPeriod = 0.3f;
    bool initWithAction(ActionInterval* action, float period);
    float getPeriod() const { return m_period; }

protected:
    float m_period = kDefaultPeriod;
};

class EaseElasticIn : public EaseElastic {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = kDefaultPeriod);
    double ease(double t) const override;
};

class EaseElasticOut : public EaseElastic {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = kDefaultPeriod);
    double ease(double t) const override;
};

class EaseElasticInOut : public EaseElastic {
public:
    static EaseElasticInOut* create(ActionInterval* action, float period = kDefaultPeriod);
    double ease(double t) const override;
};

// The curves without parameters: one class each, named after the curve.
#define ENG_DECLARE_EASE(Name)                               \
    class Name : public ActionEase {                         \
    public:                                                  \
        static Name* create(ActionInterval* action);         \
        double ease(double t) const override;                \
    };

ENG_DECLARE_EASE(EaseSineIn)
ENG_DECLARE_EASE(EaseSineOut)
ENG_DECLARE_EASE(EaseSineInOut)
ENG_DECLARE_EASE(EaseQuadraticIn)
ENG_DECLARE_EASE(EaseQuadraticOut)
ENG_DECLARE_EASE(EaseQuadraticInOut)
ENG_DECLARE_EASE(EaseExponentialIn)
ENG_DECLARE_EASE(EaseExponentialOut)
ENG_DECLARE_EASE(EaseExponentialInOut)
ENG_DECLARE_EASE(EaseBackIn)
ENG_DECLARE_EASE(EaseBackOut)
ENG_DECLARE_EASE(EaseBackInOut)
ENG_DECLARE_EASE(EaseBounceIn)
ENG_DECLARE_EASE(EaseBounceOut)
ENG_DECLARE_EASE(EaseBounceInOut)

#undef ENG_DECLARE_EASE

} // namespace eng
