/*
 * Places the target on a circle by counting updates instead of using the elapsed fraction. init
 * derives the angle step from the director's frame interval once, so a later change of frame rate
 * alters how long a round takes.
 */
#include "game/modes/shuttle/CircleByAction.h"

#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace {
constexpr float kTurn = 6.2831852f;
}

CircleByAction* CircleByAction::create(float duration, const eng::Vec2& center, float startAngle, float radius) {
    return eng::makeObject<CircleByAction>(
        [&](CircleByAction* a) { return a->init(duration, center, startAngle, radius); });
}

bool CircleByAction::init(float duration, const eng::Vec2& center, float startAngle, float radius) {
    if (!initWithDuration(duration)) return false;
    m_center = center;
    m_radius = radius;
    m_startAngle = startAngle;
    m_count = 1.f;
    double interval = eng::Director::getInstance()->getAnimationInterval();
    if (!(interval > 0.0)) interval = 1.0 / 60.0;
    // A duration of 2 s at 1/60 s gives 120 updates of about 0.052 radians, or 3 degrees; a zero
    // duration gives step 0.
    const double updates = duration / interval;
    m_step = updates > 0.0 ? static_cast<float>(kTurn / updates) : 0.f;
    return true;
}

void CircleByAction::update(float) {
    if (!m_target) return;
    // The count starts at 1, so the first position is already one step past the start angle.
    const float theta = m_startAngle * kTurn / 360.f + m_step * m_count;
    m_target->setPosition(m_center + eng::Vec2(m_radius * std::sin(theta), m_radius * std::cos(theta)));
    m_count += 1.f;
}
