/*
 * Moves a node's scale or rotation from a start value to an end value over time. create() just
 * stores the arguments; startWithTarget() reads the node and settles both ends, and update()
 * interpolates between them for the fraction t. The By classes inherit storage and update() from
 * the To classes and change how the end is worked out.
 */
#include "engine/actions/TransformActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

// ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return makeObject<ScaleTo>([&](ScaleTo* a) { return a->initWithDuration(duration, scaleX, scaleY); });
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    ActionInterval::initWithDuration(duration);
    m_argX = scaleX;
    m_argY = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    m_endX = m_argX;
    m_endY = m_argY;
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScale(lerpExact(m_startX, m_endX, t), lerpExact(m_startY, m_endY, t));
}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return makeObject<ScaleBy>([&](ScaleBy* a) { return a->initWithDuration(duration, factorX, factorY); });
}

// The base call has to come first: it captures the start scale and sets the end to the raw
// factors, which are then overwritten. Factor 3 on a scale of 2 ends at 6.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    m_endX = m_startX * m_argX;
    m_endY = m_startY * m_argY;
}

// RotateTo / RotateBy

RotateTo* RotateTo::create(float duration, float degrees) {
    return makeObject<RotateTo>([&](RotateTo* a) { return a->initWithDuration(duration, degrees); });
}

bool RotateTo::initWithDuration(float duration, float degrees) {
    ActionInterval::initWithDuration(duration);
    m_degrees = degrees;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The short way round, ending exactly on the asked angle: the start is the
    // node's angle moved by whole turns to within half a turn of the end.
    float diff = std::fmod(m_degrees - target->getRotation(), 360.f);
    // fmod leaves diff strictly between -360 and 360, so one correction is enough. From 350 to 10
    // degrees, diff is -340, becomes 20, and the turn runs from -10 to 10.
    if (diff > 180.f) diff -= 360.f;
    if (diff < -180.f) diff += 360.f;
    m_end = m_degrees;
    m_start = m_degrees - diff;
}

void RotateTo::update(float t) {
    if (!m_target) return;
    m_target->setRotation(lerpExact(m_start, m_end, t));
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    return makeObject<RotateBy>([&](RotateBy* a) { return a->initWithDuration(duration, deltaDegrees); });
}

// Calls ActionInterval directly, bypassing RotateTo's short-way correction, so a delta of 720
// makes two full turns.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
    m_end = m_start + m_degrees;
}

} // namespace eng
