/*
 * Wraps a timed action and hands it bent progress. The wrapper takes over the inner action's
 * duration and keeps the time itself, so start, update and stop are passed on by hand while the
 * inner step() is not used. Each concrete class adds only ease(), which forwards to a curve in
 * Easing.h, with the stored rate or period where the curve takes one.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

#include "engine/actions/Easing.h"
#include "engine/base/Log.h"

namespace eng {

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        logWarning("Ease: no action to ease");
        return false;
    }
    m_inner = action;
    // The duration is read once here; changing the inner action's duration later does not change
    // the wrapper's.
    return ActionInterval::initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::update(float t) {
    // After stop() the target is null, so a late update leaves the inner action alone.
    if (!m_target) return;
    float eased = t;
    // The two end points skip the curve, so rounding inside it cannot shift the start or the final
    // position.
    if (t != 0.f && t != 1.f) {
        double e = ease(t);
        // If a curve yields NaN, the plain progress is used instead, so NaN does not reach the
        // inner action.
        if (!std::isnan(e)) eased = static_cast<float>(e);
    }
    m_inner->update(eased);
}

void ActionEase::stop() {
    // The inner action may not be running any more, so it is stopped only if it still counts as
    // started.
    if (m_inner->isStarted()) m_inner->stop();
    ActionInterval::stop();
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    m_rate = rate;
    return ActionEase::initWithAction(action);
}

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    // Zero, negative and NaN periods all fail this test and become 0.3.
    m_period = period > 0.f ? period : kDefaultPeriod;
    return ActionEase::initWithAction(action);
}

namespace {

template <class T, class... Args>
T* createEase(ActionInterval* action, Args... args) {
    // The argument pack picks the init of T: no extra argument for the plain curves, one float for
    // those with a rate or period.
    return makeObject<T>([&](T* e) { return e->initWithAction(action, args...); });
}

} // namespace

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return createEase<EaseIn>(action, rate); }
double EaseIn::ease(double t) const { return easing::rateIn(t, m_rate); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) { return createEase<EaseOut>(action, rate); }
double EaseOut::ease(double t) const { return easing::rateOut(t, m_rate); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) { return createEase<EaseInOut>(action, rate); }
double EaseInOut::ease(double t) const { return easing::rateInOut(t, m_rate); }

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    return createEase<EaseElasticIn>(action, period);
}
double EaseElasticIn::ease(double t) const { return easing::elasticIn(t, m_period); }

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return createEase<EaseElasticOut>(action, period);
}
double EaseElasticOut::ease(double t) const { return easing::elasticOut(t, m_period); }

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
    return createEase<EaseElasticInOut>(action, period);
}
double EaseElasticInOut::ease(double t) const { return easing::elasticInOut(t, m_period); }

#define ENG_DEFINE_EASE(Name, curve)                                                           \
    Name* Name::create(ActionInterval* action) { return createEase<Name>(action); }          \
    double Name::ease(double t) const { return easing::curve(t); }

ENG_DEFINE_EASE(EaseSineIn, sineIn)
ENG_DEFINE_EASE(EaseSineOut, sineOut)
ENG_DEFINE_EASE(EaseSineInOut, sineInOut)
ENG_DEFINE_EASE(EaseQuadraticIn, quadraticIn)
ENG_DEFINE_EASE(EaseQuadraticOut, quadraticOut)
ENG_DEFINE_EASE(EaseQuadraticInOut, quadraticInOut)
ENG_DEFINE_EASE(EaseExponentialIn, exponentialIn)
ENG_DEFINE_EASE(EaseExponentialOut, exponentialOut)
ENG_DEFINE_EASE(EaseExponentialInOut, exponentialInOut)
ENG_DEFINE_EASE(EaseBackIn, backIn)
ENG_DEFINE_EASE(EaseBackOut, backOut)
ENG_DEFINE_EASE(EaseBackInOut, backInOut)
ENG_DEFINE_EASE(EaseBounceIn, bounceIn)
ENG_DEFINE_EASE(EaseBounceOut, bounceOut)
ENG_DEFINE_EASE(EaseBounceInOut, bounceInOut)

#undef ENG_DEFINE_EASE

} // namespace eng
