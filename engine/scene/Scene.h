#pragma once
// The root of what the Director runs; as large as the visible area. A scene
// made with physics owns a physics world, stepped from the scene's own
// schedule, which outlives the scene's children.
#include "engine/scene/Node.h"

namespace eng {

class PhysicsWorld;

class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithPhysics();
    bool init() override;
    virtual bool initWithPhysics();
    ~Scene() override;

    // Null for a scene made without physics.
    PhysicsWorld* getPhysicsWorld() const { return m_physicsWorld; }

private:
    PhysicsWorld* m_physicsWorld = nullptr;   // retained
};

} // namespace eng
