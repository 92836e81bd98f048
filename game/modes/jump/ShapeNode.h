#pragma once
// One turning shape of the Jump mode: a picture (a triangle without its
// base, a circle with a gap, an off-centre cross) and the points of its
// outline that a jumper must not touch, kept in the shape's own unrotated
// space so the node's rotation turns them with the picture.
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace eng {
class Sprite;
}

class ShapeNode : public eng::Node {
public:
    enum class Type { Triangle = 0, Circle = 1, Cross = 2 };
    static constexpr int kLinePoints = 9;
    static constexpr int kCirclePoints = 26;
    static constexpr float kPointReach = 10.f;   // added to the radius asked about

    static ShapeNode* create(Type type, const eng::Color3B& color);

    using eng::Node::init;
    bool init(Type type, const eng::Color3B& color);
    void setTriangleCollisionPoints();
    void setCircleCollisionPoints();
    void setCrossCollisionPoints();
    void setLineCollisionPoints(const eng::Vec2& a, const eng::Vec2& b);
    // Whether a world point lies closer than radius + 10 to the outline.
    bool isCollided(const eng::Vec2& worldPoint, float radius) const;

    static float getLineY(float x, const eng::Vec2& a, const eng::Vec2& b);
    void addDebugPoint(const eng::Vec2& point) {}

    Type m_type = Type::Triangle;
    std::vector<eng::Vec2> m_points;
    eng::Sprite* m_sprite = nullptr;   // child

private:
    eng::Size pictureSize() const;
};
