#pragma once
// One piece of a body's outline, in points relative to the body's origin
// (its node's anchor point). Shapes carry the filter that decides which
// pairs meet:
//  - two shapes of the same non-zero group: a negative group never meets,
//    a positive one always collides;
//  - otherwise they collide when each one's category is in the other's
//    collision mask, and raise contact events when each one's category is
//    in the other's contact-test mask.
// Defaults: every category bit, collide with everything, test nothing.
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/physics/PhysicsMaterial.h"

class b2Body;
class b2Fixture;

namespace eng {

class PhysicsBody;

class PhysicsShape : public Object {
public:
    enum class Type { Box, EdgeBox };

    Type getType() const { return m_type; }
    PhysicsBody* getBody() const { return m_body; }
    const PhysicsMaterial& getMaterial() const { return m_material; }
    const Vec2& getOffset() const { return m_offset; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

    void setCategoryBitmask(int mask);
    int getCategoryBitmask() const { return m_category; }
    void setCollisionBitmask(int mask);
    int getCollisionBitmask() const { return m_collision; }
    void setContactTestBitmask(int mask);
    int getContactTestBitmask() const { return m_contactTest; }
    void setGroup(int group);
    int getGroup() const { return m_group; }

    // The filter rules above, for a pair of shapes.
    static bool collides(const PhysicsShape& a, const PhysicsShape& b);
    static bool raisesContact(const PhysicsShape& a, const PhysicsShape& b);

    // Used by the body while it is in a world.
    void attach(b2Body* body, float pointsPerMeter);
    void detach() { m_fixtures.clear(); }

protected:
    PhysicsShape(Type type, const PhysicsMaterial& material, const Vec2& offset)
        : m_type(type), m_material(material), m_offset(offset) {}
    virtual void createFixtures(b2Body* body, float pointsPerMeter) = 0;
    void addFixture(b2Fixture* fixture) { m_fixtures.push_back(fixture); }

private:
    friend class PhysicsBody;
    void refilter();

    Type m_type;
    PhysicsMaterial m_material;
    Vec2 m_offset;
    PhysicsBody* m_body = nullptr;   // the body holds the shape
    std::vector<b2Fixture*> m_fixtures;
    int m_tag = 0;
    int m_category = -1;             // all bits
    int m_collision = -1;
    int m_contactTest = 0;
    int m_group = 0;
};

} // namespace eng
