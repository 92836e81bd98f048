#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

// Box2D times every stage of every step (and every island) for its profile,
// reading the wall clock a dozen times a step; on this kind of machine that
// was a fifth of a frame. Nothing here reads the profile, so the world's
// stopwatch is defined here, where it costs nothing: these definitions take
// the place of the library's own, and the profile reads zero.
b2Timer::b2Timer() {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.f; }

namespace eng {

namespace {

constexpr float kPtm = PhysicsWorld::kPointsPerMeter;

PhysicsShape* shapeOf(b2Fixture* f) { return reinterpret_cast<PhysicsShape*>(f->GetUserData().pointer); }

} // namespace

// Box2D's hooks: our filter decides which pairs meet, the contact listener
// asks the game and remembers whether the pair gets a response.
class PhysicsWorld::Callbacks : public b2ContactFilter, public b2ContactListener {
public:
    explicit Callbacks(PhysicsWorld& world) : m_world(world) {}

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        PhysicsShape* sa = shapeOf(a);
        PhysicsShape* sb = shapeOf(b);
        if (!sa || !sb) return false;
        return PhysicsShape::collides(*sa, *sb) || PhysicsShape::raisesContact(*sa, *sb);
    }
    void BeginContact(b2Contact* c) override { m_world.m_responses[c] = m_world.contactBegan(c); }
    void EndContact(b2Contact* c) override { m_world.m_responses.erase(c); }
    void PreSolve(b2Contact* c, const b2Manifold*) override {
        auto it = m_world.m_responses.find(c);
        bool response = it != m_world.m_responses.end()
                            ? it->second
                            : PhysicsShape::collides(*shapeOf(c->GetFixtureA()), *shapeOf(c->GetFixtureB()));
        c->SetEnabled(response);
    }

private:
    PhysicsWorld& m_world;
};

PhysicsWorld::PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::create(Scene* scene) {
    auto* world = new (std::nothrow) PhysicsWorld();
    if (!world) return nullptr;
    if (!world->init(scene)) {
        delete world;
        return nullptr;
    }
    world->autorelease();
    return world;
}

bool PhysicsWorld::init(Scene* scene) {
    if (!scene) {
        logError("PhysicsWorld: a world needs its scene");
        return false;
    }
    m_scene = scene;
    m_callbacks.reset(new (std::nothrow) Callbacks(*this));
    m_b2World.reset(new (std::nothrow) b2World(b2Vec2(0.f, -98.f / kPtm)));
    if (!m_callbacks || !m_b2World) return false;
    m_b2World->SetContactFilter(m_callbacks.get());
    m_b2World->SetContactListener(m_callbacks.get());
    return true;
}

PhysicsWorld::~PhysicsWorld() {
    m_locked = false;
    removeAllBodies();
    flushDeferred();
    m_b2World.reset();
}

void PhysicsWorld::setGravity(const Vec2& g) { m_b2World->SetGravity(b2Vec2(g.x / kPtm, g.y / kPtm)); }

Vec2 PhysicsWorld::getGravity() const {
    b2Vec2 g = m_b2World->GetGravity();
    return {g.x * kPtm, g.y * kPtm};
}

void PhysicsWorld::setFixedStep(float seconds) {
    if (!(seconds > 0.f)) {
        logError("PhysicsWorld: the fixed step must be positive, keeping %g s", m_fixedStep);
        return;
    }
    m_fixedStep = seconds;
}

bool PhysicsWorld::isInScene(const Node* node) const {
    if (!node || !m_scene || !node->isRunning()) return false;
    const Node* root = node;
    while (root->getParent()) root = root->getParent();
    return root == m_scene;
}

void PhysicsWorld::addBody(PhysicsBody* body) {
    if (!body) return;
    if (!body->m_node) {
        logError("PhysicsWorld: a body joins a world through its node (setPhysicsBody first)");
        return;
    }
    body->m_removed = false;
    if (body->m_world == this) {
        // Still here, maybe on its way out: stay.
        std::erase_if(m_deferredDetach, [body](const Ref<PhysicsBody>& b) { return b.get() == body; });
        return;
    }
    if (body->m_world) body->m_world->detachBody(body, false);
    if (!m_locked && isInScene(body->m_node)) attachBody(body);
    else body->setWaiting(true);   // joins at the next step where its node runs here
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (!body) return;
    if (body->m_world == this) {
        detachBody(body, true);
    } else if (!body->m_world) {
        body->setWaiting(false);
        body->m_removed = true;
    }
}

void PhysicsWorld::removeBody(int tag) {
    if (PhysicsBody* body = getBody(tag)) removeBody(body);
}

void PhysicsWorld::removeAllBodies() {
    std::vector<Ref<PhysicsBody>> all = m_bodies;
    for (auto& b : all) detachBody(b, true);
}

PhysicsBody* PhysicsWorld::getBody(int tag) const {
    for (const auto& b : m_bodies)
        if (b->getTag() == tag) return b.get();
    return nullptr;
}

void PhysicsWorld::attachBody(PhysicsBody* body) {
    body->setWaiting(false);
    b2BodyDef def;
    def.type = body->m_dynamic ? b2_dynamicBody : b2_staticBody;
    def.allowSleep = false;   // bodies follow nodes; a sleeping pair would miss its contacts
    b2Body* b = m_b2World->CreateBody(&def);
    if (!b) {
        logError("PhysicsWorld: Box2D refused a body");
        return;
    }
    body->m_b2Body = b;
    body->m_world = this;
    for (auto& shape : body->m_shapes) shape->attach(b, kPtm);
    m_bodies.emplace_back(body);
    Vec2 position;
    AffineTransform t;
    if (placeOf(*body, position, t, body->m_shift)) {
        body->m_syncedPosition = position;
        body->m_syncedAngle = std::atan2(t.b, t.a);
        body->m_syncedA = t.a;
        body->m_syncedB = t.b;
        b->SetTransform(b2Vec2(body->m_syncedPosition.x / kPtm, body->m_syncedPosition.y / kPtm),
                        body->m_syncedAngle);
    }
}

void PhysicsWorld::detachBody(PhysicsBody* body, bool onRequest) {
    if (body->m_world != this) return;
    if (onRequest) body->m_removed = true;
    if (m_locked) {
        if (std::none_of(m_deferredDetach.begin(), m_deferredDetach.end(),
                         [body](const Ref<PhysicsBody>& b) { return b.get() == body; }))
            m_deferredDetach.emplace_back(body);
        return;
    }
    Ref<PhysicsBody> keep(body);
    destroyB2Body(body);
    body->m_world = nullptr;
    std::erase_if(m_bodies, [body](const Ref<PhysicsBody>& b) { return b.get() == body; });
    // Still attached to a node and not removed on purpose: may join again.
    if (body->m_node && !body->m_removed) body->setWaiting(true);
}

void PhysicsWorld::destroyB2Body(PhysicsBody* body) {
    if (!body->m_b2Body) return;
    for (auto& shape : body->m_shapes) shape->detach();
    if (m_b2World) m_b2World->DestroyBody(body->m_b2Body);
    body->m_b2Body = nullptr;
}

void PhysicsWorld::flushDeferred() {
    std::vector<Ref<PhysicsBody>> doomed;
    doomed.swap(m_deferredDetach);
    for (auto& b : doomed) detachBody(b, false);
}

void PhysicsWorld::detachScene() {
    removeAllBodies();
    flushDeferred();
    m_shifts.clear();
    m_scene = nullptr;
}

void PhysicsWorld::adoptWaitingBodies() {
    std::vector<Ref<PhysicsBody>> candidates;
    for (PhysicsBody* b : PhysicsBody::waiting())
        if (isInScene(b->m_node)) candidates.emplace_back(b);
    for (auto& b : candidates)
        if (b->m_waiting && !b->m_world) attachBody(b);
}

void PhysicsWorld::setShift(const Node* root, const Vec2& shift) {
    if (!root) return;
    auto it = std::find_if(m_shifts.begin(), m_shifts.end(), [root](const Shift& s) { return s.root == root; });
    if (shift.x == 0.f && shift.y == 0.f) {
        if (it != m_shifts.end()) m_shifts.erase(it);
    } else if (it != m_shifts.end()) {
        it->shift = shift;
    } else {
        m_shifts.push_back({root, shift});
    }
}

Vec2 PhysicsWorld::getShift(const Node* root) const {
    for (const Shift& s : m_shifts)
        if (s.root == root) return s.shift;
    return Vec2::zero();
}

bool PhysicsWorld::placeOf(const PhysicsBody& body, Vec2& position, AffineTransform& t, Vec2& shift) const {
    const Node* node = body.m_node;
    if (!node || !m_scene || !node->isRunning()) return false;
    // The node's world transform, multiplied up in the same order as
    // Node::getNodeToWorldTransform, so that the body lands on the same
    // point to the last bit.
    t = node->getNodeToParentTransform();
    const Shift* found = nullptr;
    const Node* root = node;
    for (;;) {
        if (!found)
            for (const Shift& s : m_shifts)
                if (s.root == root) found = &s;
        const Node* parent = root->getParent();
        if (!parent) break;
        t = parent->getNodeToParentTransform().concat(t);
        root = parent;
    }
    if (root != m_scene) return false;
    position = t.apply(node->getAnchorPointInPoints());
    shift = found ? found->shift : Vec2::zero();
    if (found) position += shift;   // not += zero: -0 would turn into +0
    return true;
}

void PhysicsWorld::syncFromNodes() {
    // Only a body whose node moved since the body was last placed is moved:
    // placing a body tells the broad phase to look for new pairs.
    Vec2 position;
    AffineTransform t;
    for (const Ref<PhysicsBody>& body : m_bodies) {
        if (!placeOf(*body, position, t, body->m_shift)) {
            m_leaving.push_back(body);   // it waits for its node to run in a physics scene again
            continue;
        }
        body->m_syncedPosition = position;
        if (t.a != body->m_syncedA || t.b != body->m_syncedB) {
            body->m_syncedAngle = std::atan2(t.b, t.a);
            body->m_syncedA = t.a;
            body->m_syncedB = t.b;
        }
        const b2Vec2 target(body->m_syncedPosition.x / kPtm, body->m_syncedPosition.y / kPtm);
        b2Body* b = body->m_b2Body;
        if (b->GetPosition() == target && b->GetAngle() == body->m_syncedAngle) continue;
        b->SetTransform(target, body->m_syncedAngle);
    }
    for (Ref<PhysicsBody>& body : m_leaving) detachBody(body, false);
    m_leaving.clear();
}

void PhysicsWorld::carryNodes() {
    for (auto& body : m_bodies) {
        Node* node = body->m_node;
        b2Body* b = body->m_b2Body;
        if (!node || !b || !body->m_dynamic) continue;
        Vec2 now{b->GetPosition().x * kPtm, b->GetPosition().y * kPtm};
        float angle = b->GetAngle();
        float dAngle = angle - body->m_syncedAngle;
        if (now.fuzzyEquals(body->m_syncedPosition, 1e-4f) && std::fabs(dAngle) < 1e-6f) continue;
        // Move the node by what the response moved the body, in its parent's space.
        AffineTransform toParent = node->getParent() ? node->getParent()->getWorldToNodeTransform()
                                                     : AffineTransform::identity();
        // Both back from the scrolling root's frame (less a zero shift: the same bits).
        Vec2 delta = toParent.apply(now - body->m_shift) - toParent.apply(body->m_syncedPosition - body->m_shift);
        node->setPosition(node->getPosition() + delta);
        if (std::fabs(dAngle) >= 1e-6f) node->setRotation(node->getRotation() - radToDeg(dAngle));
        body->m_syncedPosition = now;
        body->m_syncedAngle = angle;
        body->m_syncedA = std::nanf("");   // the angle no longer follows the node's transform
    }
}

bool PhysicsWorld::contactBegan(b2Contact* c) {
    PhysicsShape* a = shapeOf(c->GetFixtureA());
    PhysicsShape* b = shapeOf(c->GetFixtureB());
    if (!a || !b) return false;
    bool response = PhysicsShape::collides(*a, *b);
    if (!PhysicsShape::raisesContact(*a, *b)) return response;
    PhysicsContact contact(a, b);
    auto listeners =
        Director::getInstance()->getEventDispatcher()->getDeliverableListeners(EventListener::Type::PhysicsContact);
    bool answer = true;
    for (auto& l : listeners) {
        auto* pl = static_cast<EventListenerPhysicsContact*>(l.get());
        if (!pl->isRegistered() || !pl->onContactBegin) continue;
        if (!pl->onContactBegin(contact)) answer = false;
    }
    return response && answer;
}

void PhysicsWorld::update(float dt) {
    if (!m_scene || m_locked || !(dt > 0.f)) return;
    Ref<PhysicsWorld> keep(this);
    m_accumulator += dt;
    int steps = 0;
    // A little slack so that frames of exactly one step never fall short.
    while (m_accumulator >= m_fixedStep * 0.999 && steps < kMaxStepsPerUpdate) {
        m_accumulator -= m_fixedStep;
        step(m_fixedStep);
        ++steps;
    }
    if (steps == kMaxStepsPerUpdate) m_accumulator = std::max(0.0, std::min(m_accumulator, double(m_fixedStep)));
    if (m_accumulator < 0.0) m_accumulator = 0.0;
}

void PhysicsWorld::step(float dt) {
    if (!m_scene || m_locked) return;
    Ref<PhysicsWorld> keep(this);
    adoptWaitingBodies();
    syncFromNodes();
    m_locked = true;
    m_b2World->Step(dt, 8, 3);
    m_locked = false;
    flushDeferred();
    carryNodes();
}

} // namespace eng
