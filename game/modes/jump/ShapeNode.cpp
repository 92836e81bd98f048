/*
 * Builds a coloured shape at a random angle and tests world points against its outline. init loads
 * the picture, then samples the outline into m_points from the picture's size, so the sprite has
 * to exist before the points are laid out. isCollided later brings the asked point into the same
 * local space and measures it against those samples.
 */
#include "game/modes/jump/ShapeNode.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"

namespace {

const char* pictureOf(ShapeNode::Type type) {
    switch (type) {
    case ShapeNode::Type::Triangle: return "triangle.png";
    case ShapeNode::Type::Circle: return "circle.png";
    case ShapeNode::Type::Cross: return "cross.png";
    }
    // Reached only by a value outside the enum.
    return "circle.png";
}

} // namespace

ShapeNode* ShapeNode::create(Type type, const eng::Color3B& color) {
    return eng::makeObject<ShapeNode>([type, color](ShapeNode* s) { return s->init(type, color); });
}

bool ShapeNode::init(Type type, const eng::Color3B& color) {
    if (!eng::Node::init()) return false;
    m_type = type;
    setRotation(static_cast<float>(eng::arc4random() % 360));
    m_sprite = eng::Sprite::createWithSpriteFrameName(pictureOf(type));
    if (m_sprite) {
        m_sprite->setColor(color);
        addChild(m_sprite);
    } else {
        eng::logWarning("the shape picture \"%s\" is missing; the shape is invisible", pictureOf(type));
    }
    switch (type) {
    case Type::Triangle: setTriangleCollisionPoints(); break;
    case Type::Circle: setCircleCollisionPoints(); break;
    case Type::Cross: setCrossCollisionPoints(); break;
    }
    return true;
}

// Without a picture the size is zero, so the sampled points gather at or next to the node's centre
// instead of tracing an outline.
eng::Size ShapeNode::pictureSize() const { return m_sprite ? m_sprite->getContentSize() : eng::Size(); }

void ShapeNode::setTriangleCollisionPoints() {
    const eng::Size s = pictureSize();
    const float w = s.width, h = s.height;
    // The two slanted sides; the open base carries no points.
    setLineCollisionPoints(eng::Vec2(-w / 2.f, -h / 2.f), eng::Vec2(0.f, h / 2.f));
    setLineCollisionPoints(eng::Vec2(w / 2.f, -h / 2.f), eng::Vec2(0.f, h / 2.f));
}

void ShapeNode::setCircleCollisionPoints() {
    const float r = pictureSize().height / 2.f;
    // Every 12 degrees from the top, counter-clockwise, leaving the last 60 open.
    for (int i = 0; i < kCirclePoints; ++i) {
        // The last index, 25, gives 300 degrees; the minus before the sine sends the first angles
        // to the left.
        const float a = static_cast<float>(i) * 12.f * 3.14159265f / 180.f;
        m_points.push_back(eng::Vec2(-r * std::sin(a), r * std::cos(a)));
    }
}

void ShapeNode::setCrossCollisionPoints() {
    const eng::Size s = pictureSize();
    const float w = s.width, h = s.height;
    setLineCollisionPoints(eng::Vec2(-w / 2.f, 0.f), eng::Vec2(w / 2.f, 0.f));
    // Sampled by x, so the upright arm leans by one point.
    setLineCollisionPoints(eng::Vec2(1.f, -h / 2.f), eng::Vec2(0.f, h / 2.f));
}

void ShapeNode::setLineCollisionPoints(const eng::Vec2& a, const eng::Vec2& b) {
    for (int i = 0; i < kLinePoints; ++i) {
        // Dividing by 8, not 9, puts the first point on a and the last on b.
        const float t = static_cast<float>(i) / static_cast<float>(kLinePoints - 1);
        const float x = a.x + (b.x - a.x) * t;
        // An upright line has no slope to sample by; it is walked by t instead.
        const float y = b.x == a.x ? a.y + (b.y - a.y) * t : getLineY(x, a, b);
        m_points.push_back(eng::Vec2(x, y));
    }
}

float ShapeNode::getLineY(float x, const eng::Vec2& a, const eng::Vec2& b) {
    // Keeps the division below from having a zero divisor.
    if (b.x == a.x) return a.y;
    return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
}

bool ShapeNode::isCollided(const eng::Vec2& worldPoint, float radius) const {
    const eng::Vec2 p = convertToNodeSpace(worldPoint);
    const float reach = radius + kPointReach;
    for (const eng::Vec2& q : m_points) {
        const eng::Vec2 d = p - q;
        // Squares are compared to spare a root. A radius of 10 makes reach 20, so an offset of
        // (12, 15) gives 369 < 400 and hits, while exactly 20 away misses.
        if (d.x * d.x + d.y * d.y < reach * reach) return true;
    }
    return false;
}
