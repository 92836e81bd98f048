#pragma once
// Moves its node round a circle, one fixed step of angle per update, so a
// revolution takes the duration at one update a frame. The angle counts
// from the +y axis, clockwise. The step counter is never reset, so a repeat
// carries on where the last round stopped.
#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

class CircleByAction : public eng::ActionInterval {
public:
    static CircleByAction* create(float duration, const eng::Vec2& center, float startAngle, float radius);
    bool init(float duration, const eng::Vec2& center, float startAngle, float radius);

    void update(float t) override;

    eng::Vec2 m_center;
    float m_radius = 0.f;      // points
    float m_step = 0.f;        // radians per update
    float m_count = 1.f;
    float m_startAngle = 0.f;  // degrees
};
