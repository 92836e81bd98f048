#pragma once
// A rigid body made of shapes, attached to one node. The body's origin is
// the node's anchor point in world space and its angle the node's world
// rotation; both are taken from the node before every step, so a body
// follows its node wherever actions or parents move it. Sizes are in points
// and the node's scale does not change them.
//
// A body joins the physics world of the scene its node runs in at the next
// step and leaves it when the node leaves that scene. The node and the world
// each retain the body; a body whose node died stays harmless (no node, and
// it leaves its world).
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/physics/PhysicsMaterial.h"

class b2Body;

namespace eng {

class Node;
class PhysicsShape;
class PhysicsWorld;

class PhysicsBody : public Object {
public:
    static PhysicsBody* create();
    static PhysicsBody* createBox(const Size& size, const PhysicsMaterial& material = kDefaultPhysicsMaterial,
                                  const Vec2& offset = Vec2::zero());
    static PhysicsBody* createEdgeBox(const Size& size, const PhysicsMaterial& material = kDefaultPhysicsMaterial,
                                      float border = 1.f, const Vec2& offset = Vec2::zero());
    ~PhysicsBody() override;

    // Shapes take the body's current masks and group.
    PhysicsShape* addShape(PhysicsShape* shape);
    const std::vector<Ref<PhysicsShape>>& getShapes() const { return m_shapes; }
    PhysicsShape* getFirstShape() const { return m_shapes.empty() ? nullptr : m_shapes.front().get(); }

    // Dynamic bodies (the default) are moved by collision responses and their
    // node with them; two non-dynamic bodies never meet.
    void setDynamic(bool dynamic);
    bool isDynamic() const { return m_dynamic; }

    // Set on every shape (see PhysicsShape for the rules).
    void setCategoryBitmask(int mask);
    int getCategoryBitmask() const { return m_category; }
    void setCollisionBitmask(int mask);
    int getCollisionBitmask() const { return m_collision; }
    void setContactTestBitmask(int mask);
    int getContactTestBitmask() const { return m_contactTest; }
    void setGroup(int group);
    int getGroup() const { return m_group; }

    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

    Node* getNode() const { return m_node; }
    PhysicsWorld* getWorld() const { return m_world; }
    void removeFromWorld();

    // World position (points) and clockwise rotation (degrees) as of the
    // last step.
    Vec2 getPosition() const;
    float getRotation() const;

private:
    friend class Node;
    friend class PhysicsWorld;

    PhysicsBody() = default;
    void setNode(Node* node);
    // Bodies with a node but no world, waiting to be adopted by the world
    // of the scene their node runs in.
    static std::vector<PhysicsBody*>& waiting();
    void setWaiting(bool waiting);

    std::vector<Ref<PhysicsShape>> m_shapes;
    Node* m_node = nullptr;             // not retained: the node retains the body
    PhysicsWorld* m_world = nullptr;    // cleared when the world lets go
    b2Body* m_b2Body = nullptr;         // while in a world
    bool m_waiting = false;
    bool m_removed = false;             // taken out of its world on request: not adopted again
    bool m_dynamic = true;
    int m_category = -1;
    int m_collision = -1;
    int m_contactTest = 0;
    int m_group = 0;
    int m_tag = 0;
    Vec2 m_syncedPosition;              // what the last step started from, in Box2D's world (points)
    float m_syncedAngle = 0.f;          // radians, counter-clockwise
    Vec2 m_shift;                       // Box2D's world minus the world (PhysicsWorld::setShift)
    float m_syncedA = 1.f, m_syncedB = 0.f;   // the world transform's turn that gave m_syncedAngle
};

} // namespace eng
