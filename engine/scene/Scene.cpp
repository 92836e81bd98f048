#include "engine/scene/Scene.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Director.h"

namespace eng {

Scene* Scene::create() {
    return makeObject<Scene>([](Scene* s) { return s->init(); });
}

Scene* Scene::createWithPhysics() {
    return makeObject<Scene>([](Scene* s) { return s->initWithPhysics(); });
}

bool Scene::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

bool Scene::initWithPhysics() {
    if (!init()) return false;
    m_physicsWorld = PhysicsWorld::create(this);
    if (!m_physicsWorld) return false;
    m_physicsWorld->retain();
    schedule([this](float dt) { m_physicsWorld->update(dt); }, "eng.physics");
    return true;
}

Scene::~Scene() {
    if (m_physicsWorld) {
        // Children go first so that whatever they do with the world on the
        // way out finds it alive; then the world forgets the scene.
        removeAllChildrenWithCleanup(true);
        m_physicsWorld->detachScene();
        m_physicsWorld->release();
    }
}

} // namespace eng
