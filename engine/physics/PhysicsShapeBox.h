#pragma once
// A solid rectangle centred on the body's origin plus an offset.
#include "engine/physics/PhysicsShape.h"

namespace eng {

class PhysicsShapeBox : public PhysicsShape {
public:
    static PhysicsShapeBox* create(const Size& size, const PhysicsMaterial& material = kDefaultPhysicsMaterial,
                                   const Vec2& offset = Vec2::zero());

    const Size& getSize() const { return m_size; }

protected:
    void createFixtures(b2Body* body, float pointsPerMeter) override;

private:
    PhysicsShapeBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset)
        : PhysicsShape(Type::Box, material, offset), m_size(size) {}

    Size m_size;
};

} // namespace eng
