#pragma once
// The physics world of one scene (Scene::createWithPhysics), on Box2D.
//
// Every fixed step: bodies whose nodes now run in the scene join, bodies
// whose nodes left (or died) leave, every body whose node moved takes its
// node's world transform (plus the shift of its scrolling root, below),
// the world steps, contact listeners hear the contacts that
// began, and dynamic bodies that a collision response moved carry their
// nodes along. Bodies may be removed from inside a contact call-back; that
// takes effect when the step ends.
//
// The scene retains its world and lets go of it after its children; a
// world still held elsewhere after its scene died only answers removals.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

class b2Contact;
class b2World;

namespace eng {

class Node;
class PhysicsBody;
class PhysicsContact;
class PhysicsShape;
class Scene;

class PhysicsWorld : public Object {
public:
    static constexpr float kPointsPerMeter = 32.f;
    static constexpr float kDefaultStep = 1.f / 60.f;
    static constexpr int kMaxStepsPerUpdate = 4;

    static PhysicsWorld* create(Scene* scene);
    ~PhysicsWorld() override;

    // Points per second squared; (0, -98) unless set.
    void setGravity(const Vec2& gravity);
    Vec2 getGravity() const;

    // Bodies normally join by themselves (see PhysicsBody); adding by hand
    // takes back an earlier removal.
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    void removeBody(int tag);
    void removeAllBodies();
    const std::vector<Ref<PhysicsBody>>& getAllBodies() const { return m_bodies; }
    PhysicsBody* getBody(int tag) const;
    Scene* getScene() const { return m_scene; }

    // The scene's schedule calls update with the frame time; it runs whole
    // fixed steps (at most kMaxStepsPerUpdate, the rest is dropped).
    void update(float dt);
    void step(float dt);
    void setFixedStep(float seconds);
    float getFixedStep() const { return m_fixedStep; }
    // True inside a step, that is inside contact call-backs.
    bool isLocked() const { return m_locked; }

    // Scenery that scrolls by: the bodies under `root` are placed at their
    // world position plus `shift` (points, world axes); every other body at
    // its world position. A game that moves its scenery by d each frame
    // adds -d to its root's shift, so that the scenery's bodies stand still
    // in Box2D's world and its broad phase need not re-sort them every step.
    // What meets what, and on which step, stays as without a shift (but for
    // the last bit of rounding), as long as every body that may meet the
    // scenery (its hero too) sits under the same root. Contacts that begin
    // in one step may be reported in another order: Box2D reports the
    // newest pair first. A zero shift forgets the root, and the root's onExit
    // must do so (setShift(root, zero)): a root that died is not noticed.
    void setShift(const Node* root, const Vec2& shift);
    Vec2 getShift(const Node* root) const;

    // Called by the scene when it goes away.
    void detachScene();

private:
    friend class PhysicsBody;
    class Callbacks;

    PhysicsWorld();
    bool init(Scene* scene);
    bool isInScene(const Node* node) const;
    void adoptWaitingBodies();
    void attachBody(PhysicsBody* body);
    // Takes the body out (at the end of the step when locked). A body taken
    // out on request is not adopted again until it is attached anew.
    void detachBody(PhysicsBody* body, bool onRequest);
    void destroyB2Body(PhysicsBody* body);
    // Where the body goes in Box2D's world (false when its node is not in
    // this scene): one walk up its node's parents gives both.
    bool placeOf(const PhysicsBody& body, Vec2& position, AffineTransform& toWorld, Vec2& shift) const;
    void syncFromNodes();
    void carryNodes();
    void flushDeferred();
    bool contactBegan(b2Contact* contact);

    std::unique_ptr<Callbacks> m_callbacks;   // outlives the Box2D world
    std::unique_ptr<b2World> m_b2World;
    Scene* m_scene = nullptr;
    std::vector<Ref<PhysicsBody>> m_bodies;
    std::vector<Ref<PhysicsBody>> m_deferredDetach;
    std::vector<Ref<PhysicsBody>> m_leaving;   // scratch of syncFromNodes, kept to spare an allocation a step
    std::unordered_map<const b2Contact*, bool> m_responses;   // touching pairs: physical response or not
    struct Shift {
        const Node* root;
        Vec2 shift;
    };
    std::vector<Shift> m_shifts;   // a few scrolling roots at most
    float m_fixedStep = kDefaultStep;
    double m_accumulator = 0.0;
    bool m_locked = false;
};

} // namespace eng
