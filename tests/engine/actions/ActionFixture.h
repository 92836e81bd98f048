#pragma once
// A private ActionManager and a node, stepped in whole 1/60 s frames, the
// way the Director steps the real one.
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/base/ReleasePool.h"
#include "engine/scene/Node.h"

namespace eng::test {

inline constexpr float kFrame = 1.f / 60.f;

class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        manager = ActionManager::create();
        node = Node::create();
    }
    void TearDown() override {
        manager->removeAllActions();
        ReleasePool::getInstance()->drain();
    }

    Action* run(Action* action, Node* target = nullptr) {
        manager->addAction(action, target ? target : node.get(), false);
        return action;
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) manager->update(dt);
    }
    // Frames stepped until the node has no actions left (capped).
    int framesUntilIdle(Node* target = nullptr, int cap = 10000) {
        Node* n = target ? target : node.get();
        int count = 0;
        while (manager->getNumberOfRunningActionsInTarget(n) > 0 && count < cap) {
            manager->update(kFrame);
            ++count;
        }
        return count;
    }

    Ref<ActionManager> manager;
    Ref<Node> node;
};

} // namespace eng::test
