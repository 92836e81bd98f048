/*
 * Keeps a body's shapes, filter values and Box2D counterpart in agreement, and tracks whether the
 * body waits for a world or sits in one. Giving a node a body puts it on a shared waiting list,
 * from which a world adopts it at a step; from then on changes also reach the live Box2D body.
 * Losing the node takes the body off the list or out of its world.
 */
#include "engine/physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeEdgeBox.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"

namespace eng {

PhysicsBody* PhysicsBody::create() {
    auto* body = new (std::nothrow) PhysicsBody();
    if (body) body->autorelease();
    return body;
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    PhysicsShapeBox* shape = PhysicsShapeBox::create(size, material, offset);
    if (!shape) return nullptr;
    PhysicsBody* body = create();
    if (body) body->addShape(shape);
    return body;
}

PhysicsBody* PhysicsBody::createEdgeBox(const Size& size, const PhysicsMaterial& material, float border,
                                        const Vec2& offset) {
    PhysicsShapeEdgeBox* shape = PhysicsShapeEdgeBox::create(size, material, border, offset);
    if (!shape) return nullptr;
    PhysicsBody* body = create();
    if (body) body->addShape(shape);
    return body;
}

// The waiting list holds raw pointers, so the body must leave it before it dies; shapes that
// others still retain must not point back here.
PhysicsBody::~PhysicsBody() {
    setWaiting(false);
    for (auto& shape : m_shapes) shape->m_body = nullptr;
}

PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape) {
    if (!shape) return nullptr;
    if (shape->m_body) {
        logError("PhysicsBody: the shape already belongs to a body");
        return nullptr;
    }
    // The filter values go straight into the fields, as a shape without a body has no fixtures to
    // refilter. If the body is in no world yet, the fixtures are made when it joins one.
    shape->m_body = this;
    shape->m_category = m_category;
    shape->m_collision = m_collision;
    shape->m_contactTest = m_contactTest;
    shape->m_group = m_group;
    m_shapes.emplace_back(shape);
    if (m_b2Body) shape->attach(m_b2Body, PhysicsWorld::kPointsPerMeter);
    return shape;
}

void PhysicsBody::setDynamic(bool dynamic) {
    m_dynamic = dynamic;
    if (m_b2Body) m_b2Body->SetType(dynamic ? b2_dynamicBody : b2_staticBody);
}

// Overwrites masks set on single shapes; the body's own copy is what shapes added later receive.
void PhysicsBody::setCategoryBitmask(int mask) {
    m_category = mask;
    for (auto& s : m_shapes) s->setCategoryBitmask(mask);
}

void PhysicsBody::setCollisionBitmask(int mask) {
    m_collision = mask;
    for (auto& s : m_shapes) s->setCollisionBitmask(mask);
}

void PhysicsBody::setContactTestBitmask(int mask) {
    m_contactTest = mask;
    for (auto& s : m_shapes) s->setContactTestBitmask(mask);
}

void PhysicsBody::setGroup(int group) {
    m_group = group;
    for (auto& s : m_shapes) s->setGroup(group);
}

void PhysicsBody::removeFromWorld() {
    if (m_world) {
        m_world->removeBody(this);
    } else {
        setWaiting(false);
        m_removed = true;
    }
}

Vec2 PhysicsBody::getPosition() const {
    Vec2 at = m_syncedPosition;
    if (m_b2Body) {
        const b2Vec2& p = m_b2Body->GetPosition();
        at = {p.x * PhysicsWorld::kPointsPerMeter, p.y * PhysicsWorld::kPointsPerMeter};
    }
    return at - m_shift;   // back from the scrolling root's frame (no shift: zero)
}

float PhysicsBody::getRotation() const {
    // Box2D counts radians counter-clockwise, so an angle of pi/2 comes back as -90.
    return -radToDeg(m_b2Body ? m_b2Body->GetAngle() : m_syncedAngle);
}

void PhysicsBody::setNode(Node* node) {
    m_node = node;
    if (!node) {
        // Nothing left to follow: out of the world (deferred while it steps).
        setWaiting(false);
        // With m_node already null, detachBody does not queue the body again; passing false leaves
        // m_removed as it was, so a later node can still bring the body back.
        if (m_world) m_world->detachBody(this, false);
    } else if (!m_world && !m_removed) {
        setWaiting(true);
    }
}

std::vector<PhysicsBody*>& PhysicsBody::waiting() {
    static std::vector<PhysicsBody*> list;
    return list;
}

// The flag mirrors membership in the list, so a body is queued at most once.
void PhysicsBody::setWaiting(bool on) {
    if (on == m_waiting) return;
    m_waiting = on;
    auto& list = waiting();
    if (on)
        list.push_back(this);
    else
        std::erase(list, this);
}

// ---- the node's side ---------------------------------------------------------
// Kept here so that the scene graph knows nothing of physics beyond a pointer.

void Node::setPhysicsBody(PhysicsBody* body) {
    if (body == m_physicsBody) return;
    if (body && body->m_node) body->m_node->setPhysicsBody(nullptr);   // a body follows one node
    PhysicsBody* old = m_physicsBody;
    m_physicsBody = body;
    if (body) {
        body->retain();
        body->m_removed = false;
        body->setNode(this);
    }
    // The old body loses its node before the release, which may destroy it.
    if (old) {
        old->setNode(nullptr);
        old->release();
    }
}

} // namespace eng
