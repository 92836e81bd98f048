#pragma once
// The outline of a rectangle (four edges, hollow inside) centred on the
// body's origin plus an offset. The border width is kept for drawing; the
// edges themselves have no thickness.
#include "engine/physics/PhysicsShape.h"

namespace eng {

class PhysicsShapeEdgeBox : public PhysicsShape {
public:
    static PhysicsShapeEdgeBox* create(const Size& size, const PhysicsMaterial& material = kDefaultPhysicsMaterial,
                                       float border = 1.f, const Vec2& offset = Vec2::zero());

    const Size& getSize() const { return m_size; }
    float getBorder() const { return m_border; }

protected:
    void createFixtures(b2Body* body, float pointsPerMeter) override;

private:
    PhysicsShapeEdgeBox(const Size& size, const PhysicsMaterial& material, float border, const Vec2& offset)
        : PhysicsShape(Type::EdgeBox, material, offset), m_size(size), m_border(border) {}

    Size m_size;
    float m_border = 1.f;
};

} // namespace eng
