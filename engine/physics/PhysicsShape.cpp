/*
 * Holds a shape's filter values and decides for two shapes whether they collide or raise contact
 * events. Fixtures point back to their shape, so the world's callbacks read the current values and
 * a setter only has to ask for a refilter.
 */
#include "engine/physics/PhysicsShape.h"

#include <box2d/box2d.h>

namespace eng {

void PhysicsShape::setCategoryBitmask(int mask) {
    m_category = mask;
    refilter();
}

void PhysicsShape::setCollisionBitmask(int mask) {
    m_collision = mask;
    refilter();
}

void PhysicsShape::setContactTestBitmask(int mask) {
    m_contactTest = mask;
    refilter();
}

void PhysicsShape::setGroup(int group) {
    m_group = group;
    refilter();
}

bool PhysicsShape::collides(const PhysicsShape& a, const PhysicsShape& b) {
    // Two shapes in group 2 collide whatever their masks, two in group -1 never do; groups 1 and 2
    // fall through to the masks.
    if (a.m_group != 0 && a.m_group == b.m_group) return a.m_group > 0;
    return (a.m_category & b.m_collision) != 0 && (b.m_category & a.m_collision) != 0;
}

bool PhysicsShape::raisesContact(const PhysicsShape& a, const PhysicsShape& b) {
    // Unlike in collides, a shared positive group does not bypass the masks.
    if (a.m_group < 0 && a.m_group == b.m_group) return false;
    return (a.m_category & b.m_contactTest) != 0 && (b.m_category & a.m_contactTest) != 0;
}

void PhysicsShape::attach(b2Body* body, float pointsPerMeter) {
    m_fixtures.clear();
    createFixtures(body, pointsPerMeter);
    for (b2Fixture* f : m_fixtures) f->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
}

void PhysicsShape::refilter() {
    // Existing contacts are checked against the new filter on the next step.
    for (b2Fixture* f : m_fixtures) f->Refilter();
}

} // namespace eng
