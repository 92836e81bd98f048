/*
 * Turns a duration and the director's frame interval into an angle step for one frame.
 */
#include "game/modes/loop/CricleBy.h"

#include <cmath>

#include "engine/scene/Director.h"

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

CricleBy* CricleBy::create(float duration, const eng::Vec2& centre, float radius) {
    return eng::makeObject<CricleBy>([&](CricleBy* c) { return c->init(duration, centre, radius); });
}

bool CricleBy::init(float duration, const eng::Vec2& centre, float radius) {
    m_centre = centre;
    m_radius = radius;
    const double interval = eng::Director::getInstance()->getAnimationInterval();
    // A duration of 5 s at 1/60 s a frame is 300 frames, so m_step is about 0.0209; a zero
    // interval leaves it 0.
    const double frames = interval > 0.0 ? duration / interval : 0.0;
    m_step = frames > 0.0 ? static_cast<float>(kTwoPi / frames) : 0.f;
    m_factor = 1.f;
    return true;
}
