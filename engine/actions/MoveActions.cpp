#include "engine/actions/MoveActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

namespace {

Vec2 lerpExact(const Vec2& a, const Vec2& b, float t) {
    return {eng::lerpExact(a.x, b.x, t), eng::lerpExact(a.y, b.y, t)};
}

float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1.f - t;
    return u * u * u * a + 3.f * t * u * u * b + 3.f * t * t * u * c + t * t * t * d;
}

} // namespace

// MoveBy

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return makeObject<MoveBy>([&](MoveBy* a) { return a->initWithDuration(duration, delta); });
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    ActionInterval::initWithDuration(duration);
    m_delta = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startPosition = target->getPosition();
    m_endPosition = m_startPosition + m_delta;
    m_previousPosition = m_startPosition;
}

void MoveBy::followDrift() {
    Vec2 drift = m_target->getPosition() - m_previousPosition;
    if (drift.x != 0.f || drift.y != 0.f) {
        m_startPosition += drift;
        m_endPosition += drift;
    }
}

Vec2 MoveBy::positionAt(float t) const { return lerpExact(m_startPosition, m_endPosition, t); }

void MoveBy::update(float t) {
    if (!m_target) return;
    followDrift();
    Vec2 p = positionAt(t);
    m_target->setPosition(p);
    m_previousPosition = p;
}

// MoveTo

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return makeObject<MoveTo>([&](MoveTo* a) { return a->initWithDuration(duration, position); });
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    MoveBy::initWithDuration(duration, Vec2{});
    m_destination = position;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    m_delta = m_destination - target->getPosition();
    MoveBy::startWithTarget(target);
    m_endPosition = m_destination;   // exact, whatever the float sum gave
}

// JumpBy / JumpTo

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return makeObject<JumpBy>([&](JumpBy* a) { return a->initWithDuration(duration, delta, height, jumps); });
}

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, int jumps) {
    MoveBy::initWithDuration(duration, delta);
    m_height = height;
    m_jumps = jumps < 0 ? 0 : jumps;
    return true;
}

Vec2 JumpBy::positionAt(float t) const {
    Vec2 p = MoveBy::positionAt(t);
    double phase = std::fmod(static_cast<double>(t) * m_jumps, 1.0);
    if (phase < 0.0) phase += 1.0;
    p.y += static_cast<float>(4.0 * m_height * phase * (1.0 - phase));
    return p;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return makeObject<JumpTo>([&](JumpTo* a) { return a->initWithDuration(duration, position, height, jumps); });
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    JumpBy::initWithDuration(duration, Vec2{}, height, jumps);
    m_destination = position;
    return true;
}

void JumpTo::startWithTarget(Node* target) {
    m_delta = m_destination - target->getPosition();
    JumpBy::startWithTarget(target);
    m_endPosition = m_destination;
}

// BezierBy / BezierTo

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return makeObject<BezierBy>([&](BezierBy* a) { return a->initWithDuration(duration, config); });
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
    MoveBy::initWithDuration(duration, config.endPosition);
    m_config = config;
    m_relative = config;
    return true;
}

void BezierBy::startWithTarget(Node* target) {
    m_relative = m_config;
    m_delta = m_relative.endPosition;
    MoveBy::startWithTarget(target);
}

Vec2 BezierBy::positionAt(float t) const {
    if (t == 1.f) return m_endPosition;
    const BezierConfig& c = m_relative;
    return m_startPosition + Vec2{bezierAt(0.f, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t),
                                  bezierAt(0.f, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t)};
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return makeObject<BezierTo>([&](BezierTo* a) { return a->initWithDuration(duration, config); });
}

void BezierTo::startWithTarget(Node* target) {
    Vec2 start = target->getPosition();
    m_delta = m_config.endPosition - start;
    MoveBy::startWithTarget(target);
    m_relative = {m_config.controlPoint1 - start, m_config.controlPoint2 - start, m_config.endPosition - start};
    m_endPosition = m_config.endPosition;
}

} // namespace eng
