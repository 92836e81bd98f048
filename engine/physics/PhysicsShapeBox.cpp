/*
 * Makes a solid box as a single Box2D polygon fixture, converting points to metres when the body
 * enters a world.
 */
#include "engine/physics/PhysicsShapeBox.h"

#include <box2d/box2d.h>

#include "engine/base/Log.h"

namespace eng {

PhysicsShapeBox* PhysicsShapeBox::create(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    // Written as a negation so that NaN is refused too.
    if (!(size.width > 0.f) || !(size.height > 0.f)) {
        logError("PhysicsShapeBox: a box needs a positive size");
        return nullptr;
    }
    auto* shape = new (std::nothrow) PhysicsShapeBox(size, material, offset);
    if (shape) shape->autorelease();
    return shape;
}

void PhysicsShapeBox::createFixtures(b2Body* body, float ptm) {
    b2PolygonShape box;
    // SetAsBox takes half extents: at 32 points per metre a width of 64 becomes 1.
    box.SetAsBox(m_size.width / 2.f / ptm, m_size.height / 2.f / ptm,
                 b2Vec2(getOffset().x / ptm, getOffset().y / ptm), 0.f);
    b2FixtureDef def;
    def.shape = &box;
    // Box2D's density is per square metre; ours is per square point.
    def.density = getMaterial().density * ptm * ptm;
    def.friction = getMaterial().friction;
    def.restitution = getMaterial().restitution;
    // CreateFixture copies the shape, so the local box may go out of scope.
    addFixture(body->CreateFixture(&def));
}

} // namespace eng
