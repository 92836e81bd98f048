/*
 * Makes a hollow rectangle out of four separate Box2D edge fixtures when the body is attached.
 */
#include "engine/physics/PhysicsShapeEdgeBox.h"

#include <box2d/box2d.h>

#include "engine/base/Log.h"

namespace eng {

PhysicsShapeEdgeBox* PhysicsShapeEdgeBox::create(const Size& size, const PhysicsMaterial& material, float border,
                                                 const Vec2& offset) {
    if (!(size.width > 0.f) || !(size.height > 0.f)) {
        logError("PhysicsShapeEdgeBox: an edge box needs a positive size");
        return nullptr;
    }
    auto* shape = new (std::nothrow) PhysicsShapeEdgeBox(size, material, border, offset);
    if (shape) shape->autorelease();
    return shape;
}

void PhysicsShapeEdgeBox::createFixtures(b2Body* body, float ptm) {
    const float hw = m_size.width / 2.f / ptm, hh = m_size.height / 2.f / ptm;
    const b2Vec2 c(getOffset().x / ptm, getOffset().y / ptm);
    // Counter-clockwise from the bottom left: at 32 points per metre, 64 by 32 points without
    // offset starts at (-1, -0.5).
    const b2Vec2 corners[4] = {c + b2Vec2(-hw, -hh), c + b2Vec2(hw, -hh), c + b2Vec2(hw, hh), c + b2Vec2(-hw, hh)};
    for (int i = 0; i < 4; ++i) {
        b2EdgeShape edge;
        // The modulo closes the outline, joining corner 3 back to corner 0; two-sided edges stop
        // shapes from inside and outside alike.
        edge.SetTwoSided(corners[i], corners[(i + 1) % 4]);
        b2FixtureDef def;
        def.shape = &edge;
        // Box2D gives edges no mass, so the density adds no weight to the body.
        def.density = getMaterial().density * ptm * ptm;
        def.friction = getMaterial().friction;
        def.restitution = getMaterial().restitution;
        addFixture(body->CreateFixture(&def));
    }
}

} // namespace eng
