#pragma once
// An action that runs over a duration. step() adds frame time (kept in
// double so that frame times add up exactly) and calls update(t) with the
// progress t in [0, 1]; the last step sends exactly 1. Custom timed actions
// derive from it, call initWithDuration() and override update().
#include "engine/actions/Action.h"

namespace eng {

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float seconds);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

    // Seconds since the action started.
    double getElapsed() const { return m_elapsed; }

protected:
    double m_elapsed = 0.0;
};

// Slack when comparing times inside a span of `span` seconds: the fixed
// epsilon plus what float progress values lose over long spans.
inline double actionTimeTolerance(double span) { return kActionTimeEpsilon + span * 1e-6; }

// Linear blend that lands exactly on `to` at t = 1 and on `from` at t = 0.
inline float lerpExact(float from, float to, float t) { return from * (1.f - t) + to * t; }

} // namespace eng
