// Actions run through nodes in a running scene, on the Director's frame loop.
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/harness/Harness.h"

namespace eng::test {
namespace {

// Reports its own destruction through a flag owned by the test, so the test can tell when the node
// died without touching it afterwards.
class ProbeNode : public Node {
public:
    static ProbeNode* create(bool* destroyed) {
        return makeObject<ProbeNode>([&](ProbeNode* n) {
            // The flag is stored before init runs; it must outlive the node, since the destructor
            // writes through it.
            n->m_destroyed = destroyed;
            return n->init();
        });
    }
    ~ProbeNode() override {
        if (m_destroyed) *m_destroyed = true;
    }

private:
    bool* m_destroyed = nullptr;
};

struct NodeActionsTest : ::testing::Test {
    void SetUp() override { h.runScene(Scene::create()); }
    Harness h;
};

TEST_F(NodeActionsTest, ActionOnANodeOutsideTheSceneStartsWhenItEnters) {
    Ref<Node> n = Node::create();
    int firedOnFrame = 0;
    int frame = 0;
    // At 60 frames a second, 0.8 s is 48 frames. The callback copies the loop counter below, which
    // records the frame it fired on.
    n->runAction(Sequence::create(DelayTime::create(0.8f), CallFunc::create([&] { firedOnFrame = frame; })));
    n->runAction(MoveBy::create(0.3f, {30.f, 0.f}));
    // These frames must not use up any of the actions' time, because the node is not in the
    // running scene yet.
    h.frames(100);
    EXPECT_EQ(firedOnFrame, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    n->setPosition(100.f, 0.f);   // where it is when it enters counts
    h.runningScene()->addChild(n);
    for (frame = 1; frame <= 60; ++frame) {
        h.frame();
        // The 0.3 s move ends on frame 18, at 100 + 30 = 130: its start point is read on entry,
        // not when runAction was called.
        if (frame == 18) {
            EXPECT_EQ(n->getPosition(), (Vec2{130.f, 0.f}));
        }
    }
    EXPECT_EQ(firedOnFrame, 48);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeActionsTest, CallbackThatRemovesItsOwnNode) {
    bool destroyed = false;
    ProbeNode* n = ProbeNode::create(&destroyed);
    h.runningScene()->addChild(n);
    int after = 0;
    // The delay lasts six frames. This sequence is started before the repeat, so on the sixth
    // frame the removal comes first and the repeat does not count again.
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([n] { n->removeFromParent(); }),
                                  CallFunc::create([&] { ++after; })));
    n->runAction(RepeatForever::create(CallFunc::create([&] { ++after; })));
    h.frames(5);
    EXPECT_EQ(after, 5);   // the repeat only so far
    h.frame();
    EXPECT_TRUE(destroyed);   // released at the end of the frame
    EXPECT_EQ(after, 5);      // nothing ran after the removal
    EXPECT_EQ(h.runningScene()->getChildrenCount(), 0u);
    // Further frames would expose an action still stepping the destroyed node.
    h.frames(3);
}

TEST_F(NodeActionsTest, FadeThenRemoveSelf) {
    bool destroyed = false;
    ProbeNode* n = ProbeNode::create(&destroyed);
    h.runningScene()->addChild(n);
    n->runAction(Sequence::create(FadeOut::create(0.3f), RemoveSelf::create()));
    // The fade takes 18 frames, so after 17 the node is nearly transparent but still alive, and
    // reading its opacity is valid.
    h.frames(17);
    EXPECT_FALSE(destroyed);
    EXPECT_GT(n->getOpacity(), 0);
    h.frame();
    EXPECT_TRUE(destroyed);
}

TEST_F(NodeActionsTest, StopByTagFromTheNode) {
    Node* n = Node::create();
    h.runningScene()->addChild(n);
    n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, {0.f, 5.f}),
                                                        MoveBy::create(0.5f, {0.f, -5.f}))))
        ->setTag(7);
    // Half of the first 0.5 s move, so y = 5 * 0.5 = 2.5.
    h.advance(0.25);
    EXPECT_NEAR(n->getPositionY(), 2.5f, 1e-3);
    n->stopActionByTag(7);
    h.advance(1.0);
    EXPECT_NEAR(n->getPositionY(), 2.5f, 1e-3);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
}

} // namespace
} // namespace eng::test
