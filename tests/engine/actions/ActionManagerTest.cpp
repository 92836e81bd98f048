// The manager's bookkeeping: tags, pause, the life of targets, and call-backs
// that change the node or its actions in the middle of a frame.
#include "tests/engine/actions/ActionFixture.h"

namespace eng::test {
namespace {

// A node that reports its destruction.
class ProbeNode : public Node {
public:
    static ProbeNode* create(bool* destroyed) {
        return makeObject<ProbeNode>([&](ProbeNode* n) {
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

class ActionManagerTest : public ActionFixture {};

TEST_F(ActionManagerTest, FindsAndStopsActionsByTag) {
    EXPECT_EQ(manager->getActionByTag(5, node), nullptr);
    Action* untagged = run(DelayTime::create(1.f));
    Action* move = run(MoveBy::create(1.f, {60.f, 0.f}));
    move->setTag(5);
    Action* fade = run(FadeOut::create(1.f));
    fade->setTag(6);
    EXPECT_EQ(manager->getActionByTag(5, node), move);
    EXPECT_EQ(manager->getActionByTag(6, node), fade);
    EXPECT_EQ(manager->getActionByTag(Action::kInvalidTag, node), nullptr);
    EXPECT_EQ(manager->getActionByTag(5, Node::create()), nullptr);

    frames(30);
    manager->removeActionByTag(5, node);
    EXPECT_EQ(manager->getActionByTag(5, node), nullptr);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 2u);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3);   // stopped where it was
    EXPECT_EQ(node->getOpacity(), 0);

    manager->removeAction(untagged);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
    manager->removeActionByTag(6, node);   // nothing left: no effect
}

TEST_F(ActionManagerTest, RunningActionCannotBeAddedTwice) {
    Action* move = run(MoveBy::create(1.f, {60.f, 0.f}));
    Ref<Node> other = Node::create();
    manager->addAction(move, other, false);
    manager->addAction(nullptr, other, false);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(other), 0u);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);
    // Once finished it may run again.
    frames(60);
    run(move, other);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(other), 1u);
}

TEST_F(ActionManagerTest, TargetLivesWhileItHasActions) {
    bool destroyed = false;
    ProbeNode* probe = ProbeNode::create(&destroyed);
    run(MoveBy::create(0.1f, {10.f, 0.f}), probe);
    ReleasePool::getInstance()->drain();
    EXPECT_FALSE(destroyed);
    frames(5);
    EXPECT_FALSE(destroyed);
    frames(1);   // the move ends; nothing else holds the node
    EXPECT_TRUE(destroyed);

    destroyed = false;
    probe = ProbeNode::create(&destroyed);
    run(RepeatForever::create(RotateBy::create(1.f, 360.f)), probe);
    ReleasePool::getInstance()->drain();
    frames(100);
    EXPECT_FALSE(destroyed);
    manager->removeAllActionsFromTarget(probe);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager->getTargetCount(), 0u);
}

TEST_F(ActionManagerTest, PausedTargetWaitsAndStartsFromWhereItIsThen) {
    manager->addAction(MoveBy::create(0.1f, {10.f, 0.f}), node, true);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2{});
    EXPECT_TRUE(manager->isTargetPaused(node));
    node->setPosition(100.f, 0.f);   // placed before it enters
    manager->resumeTarget(node);
    frames(3);
    manager->pauseTarget(node);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 105.f, 1e-3);
    manager->resumeTarget(node);
    frames(3);
    EXPECT_EQ(node->getPosition(), (Vec2{110.f, 0.f}));
    // A pause state belongs to a node with actions and stays while it has any.
    manager->pauseTarget(node);
    manager->addAction(DelayTime::create(1.f), node, false);
    EXPECT_FALSE(manager->isTargetPaused(node));   // the node had no actions left
}

TEST_F(ActionManagerTest, CallbackThatRemovesItsOwnNodeEndsEverythingOnIt) {
    bool destroyed = false;
    Ref<Node> parent = Node::create();
    ProbeNode* child = ProbeNode::create(&destroyed);
    parent->addChild(child);
    child->setPosition(0.f, 0.f);
    run(Sequence::create(CallFunc::create([&] {
                             // What removeFromParent does with cleanup.
                             manager->removeAllActionsFromTarget(child);
                             parent->removeChild(child, false);
                         }),
                         MoveBy::create(0.1f, {10.f, 0.f})),
        child);
    run(FadeOut::create(0.1f), child);
    ReleasePool::getInstance()->drain();
    frames(1);
    EXPECT_EQ(child->getPositionX(), 0.f);   // the move after the call-back never ran
    EXPECT_EQ(child->getOpacity(), 255);     // nor the node's other action
    ReleasePool::getInstance()->drain();     // the end of the frame
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(manager->getTargetCount(), 0u);
}

TEST_F(ActionManagerTest, CallbackMayStopAndAddActionsDuringUpdate) {
    Ref<Node> other = Node::create();
    Ref<Node> fresh = Node::create();
    int calls = 0;
    run(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                             ++calls;
                             manager->removeAllActionsFromTarget(other);
                             manager->addAction(MoveBy::create(0.1f, {10.f, 0.f}), node, false);
                             manager->addAction(MoveBy::create(0.1f, {10.f, 0.f}), fresh, false);
                         })));
    run(MoveBy::create(1.f, {60.f, 0.f}), other);   // stepped after the call-back
    Ref<Node> later = Node::create();
    run(MoveBy::create(1.f, {60.f, 0.f}), later);
    frames(6);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(other), 0u);
    EXPECT_NEAR(other->getPositionX(), 5.f, 1e-3);   // five frames, not six
    EXPECT_NEAR(later->getPositionX(), 6.f, 1e-3);   // other nodes go on
    // Added during the frame: they start on the next one.
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(fresh->getPositionX(), 0.f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);
    frames(6);
    EXPECT_EQ(node->getPositionX(), 10.f);
    EXPECT_EQ(fresh->getPositionX(), 10.f);
}

TEST_F(ActionManagerTest, CallbackMayClearTheWholeManager) {
    Ref<Node> other = Node::create();
    run(CallFunc::create([&] { manager->removeAllActions(); }));
    run(MoveBy::create(1.f, {60.f, 0.f}), other);
    frames(2);
    EXPECT_EQ(other->getPositionX(), 0.f);
    EXPECT_EQ(manager->getTargetCount(), 0u);
}

} // namespace
} // namespace eng::test
