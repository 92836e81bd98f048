/*
 * Checks nodes within a live scene: child order, lookup and removal, life-cycle calls, coordinate
 * conversion, cascading colour and opacity, pausing, and actions. The fixture starts a scene
 * first, because schedules and actions move on only for nodes that hang in the running tree. Time
 * passes only through frame(), frames() and advance(). Nodes without a parent or a Ref are
 * released at the end of a frame, so tests that outlast one hold theirs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Boxed.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/harness/Harness.h"

using eng::Node;
using eng::Rect;
using eng::Ref;
using eng::Scene;
using eng::Vec2;
using eng::test::Harness;

namespace {

struct NodeTest : ::testing::Test {
    // A fresh harness and scene for each test, so no node or schedule carries over.
    void SetUp() override { h.runScene(Scene::create()); }
    Harness h;
};

// Reads the children in their stored order, which is what the sorting test compares.
std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> out;
    for (const auto& c : parent->getChildren()) out.push_back(c->getName());
    return out;
}

TEST_F(NodeTest, ChildrenSortByZThenArrival) {
    Node* parent = Node::create();
    parent->addChild(Node::create(), 1, "b1");
    parent->addChild(Node::create(), -1, "a");
    parent->addChild(Node::create(), 1, "b2");
    parent->addChild(Node::create(), 0, "zero");
    EXPECT_EQ(names(parent), (std::vector<std::string>{"a", "zero", "b1", "b2"}));
    // Re-ordering to an equal z puts the node after those already there.
    parent->getChildByName("b1")->setLocalZOrder(0);
    // Going to 0 and back to 1 counts as a new arrival, so b1 now comes after b2.
    parent->getChildByName("b1")->setLocalZOrder(1);
    EXPECT_EQ(names(parent), (std::vector<std::string>{"a", "zero", "b2", "b1"}));
}

TEST_F(NodeTest, TagsNamesAndRemoval) {
    Node* parent = Node::create();
    h.runningScene()->addChild(parent);
    Node* tagged = Node::create();
    // -1 is the tag of a node that was given none.
    EXPECT_EQ(tagged->getTag(), -1);
    // The third argument picks the overload: a number sets the tag, a string sets the name.
    parent->addChild(tagged, 0, 7);
    parent->addChild(Node::create(), 0, "named");
    EXPECT_EQ(parent->getChildByTag(7), tagged);
    EXPECT_EQ(parent->getChildByName("named")->getParent(), parent);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);

    int ticks = 0;
    tagged->schedule([&](float) { ++ticks; }, "tick");
    parent->removeChildByTag(7);
    // Nothing but the release pool keeps this node now, so these checks have to come before the
    // next frame().
    EXPECT_EQ(tagged->getParent(), nullptr);
    EXPECT_FALSE(tagged->isRunning());
    EXPECT_FALSE(tagged->isScheduled("tick"));   // removed with cleanup
    parent->removeChildByName("named");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    h.frame();
    EXPECT_EQ(ticks, 0);

    // Without cleanup the node keeps its schedules and runs them again when re-added.
    Ref<Node> kept = Node::create();
    parent->addChild(kept);
    kept->schedule([&](float) { ++ticks; }, "tick");
    // False leaves out the cleanup, which is what would have removed the schedule.
    parent->removeChild(kept, false);
    h.frame();
    EXPECT_EQ(ticks, 0);
    parent->addChild(kept);
    h.frame();
    EXPECT_EQ(ticks, 1);
}

TEST_F(NodeTest, AddingAChildTwiceIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    // The second addChild changes nothing: the child stays where it was, and the refusal is
    // logged.
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_TRUE(h.logContains("already has a parent"));
}

TEST_F(NodeTest, LifeCycleReachesTheWholeSubtree) {
    // Each override logs before calling the base class, which passes the call on to the children;
    // hence parent before child in the expected log.
    struct Probe : Node {
        std::vector<std::string>* log;
        std::string name;
        void onEnter() override { log->push_back("enter " + name); Node::onEnter(); }
        void onExit() override { log->push_back("exit " + name); Node::onExit(); }
        void cleanup() override { log->push_back("cleanup " + name); Node::cleanup(); }
    };
    std::vector<std::string> log;
    auto make = [&](const char* n) {
        return eng::makeObject<Probe>([&](Probe* p) { p->log = &log; p->name = n; return p->init(); });
    };
    Probe* parent = make("parent");
    parent->addChild(make("child"));
    // A parent outside the running scene passes no onEnter to a new child.
    EXPECT_TRUE(log.empty());
    h.runningScene()->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    parent->removeFromParent();
    // The whole subtree exits before any of it is cleaned up.
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter child", "exit parent", "exit child",
                                             "cleanup parent", "cleanup child"}));
}

TEST_F(NodeTest, BoundingBoxAndSpaceConversions) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    h.runningScene()->addChild(parent);
    Node* n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(10, 10);
    parent->addChild(n);
    // In the parent's space. The centre anchor sits at (10, 10), so the corner is at 10 - 20 = -10
    // and 10 - 10 = 0.
    EXPECT_EQ(n->getBoundingBox(), Rect(-10, 0, 40, 20));
    n->setScale(2.f);
    // Scaling works around the anchor: 80 x 40 now, with its corner at 10 - 40 = -30 and 10 - 20 =
    // -10.
    EXPECT_EQ(n->getBoundingBox(), Rect(-30, -10, 80, 40));
    n->setScale(1.f);
    n->setRotation(90.f);   // clockwise: the box's right edge turns downwards
    // This point is 20 to the right of the anchor. Turned, that becomes 20 below it: (10, -10) in
    // the parent, and (110, 190) with the parent's (100, 200) added.
    Vec2 right = n->convertToWorldSpace({40, 10});
    EXPECT_TRUE(right.fuzzyEquals({110, 190}, 1e-3f)) << right.x << "," << right.y;
    Rect box = n->getBoundingBox();
    // After a quarter turn the box's width and height trade places.
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);

    Vec2 world{123, 234};
    EXPECT_TRUE(n->convertToWorldSpace(n->convertToNodeSpace(world)).fuzzyEquals(world, 1e-3f));
    // The AR forms measure from the anchor point, whose world position is (110, 210).
    EXPECT_TRUE(n->convertToNodeSpaceAR({110, 210}).fuzzyEquals({0, 0}, 1e-3f));
    EXPECT_TRUE(n->convertToWorldSpaceAR({0, 0}).fuzzyEquals({110, 210}, 1e-3f));

    // Ignoring the anchor, the position names the bottom-left corner.
    eng::Layer* layer = eng::Layer::create();
    layer->setPosition(5, 6);
    EXPECT_EQ(layer->getBoundingBox().origin, Vec2(5, 6));
    EXPECT_EQ(layer->getContentSize(), h.director()->getVisibleSize());
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setOpacity(128);
    mid->setOpacity(128);
    root->setColor({255, 0, 128});
    // Neither ancestor cascades yet, so their 128 doesn't reach the leaf.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
    mid->setCascadeOpacityEnabled(true);
    // Only mid passes its opacity on; root's is still left out.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
    root->setCascadeOpacityEnabled(true);
    // Both factors now count: 128 * 128 / 255 is about 64.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    EXPECT_EQ(mid->getOpacity(), 128);   // own value stays as set
    root->setCascadeColorEnabled(true);
    EXPECT_EQ(mid->getDisplayedColor(), eng::Color3B(255, 0, 128));
    EXPECT_EQ(leaf->getDisplayedColor(), eng::Color3B::WHITE);   // mid does not cascade colour
}

TEST_F(NodeTest, PausedNodeStandsStillUntilResumed) {
    Node* n = Node::create();
    h.runningScene()->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "t");
    h.frame();
    n->pause();
    h.frames(5);
    EXPECT_EQ(ticks, 1);
    n->schedule([&](float) { ++ticks; }, "added-while-paused");
    h.frame();
    EXPECT_EQ(ticks, 1);
    n->resume();
    h.frame();
    // One tick from before the pause and one from each of the two schedules now; the frames spent
    // paused are not made up.
    EXPECT_EQ(ticks, 3);
}

TEST_F(NodeTest, UserObjectIsRetained) {
    Node* n = Node::create();
    h.runningScene()->addChild(n);
    n->setUserObject(eng::StringObject::create("payload"));
    h.frame();   // the pool drains; the node's hold keeps the object
    auto* s = static_cast<eng::StringObject*>(n->getUserObject());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getString(), "payload");
}

TEST_F(NodeTest, ActionsWaitForTheTreeStopWhilePausedAndDieAtCleanup) {
    // Held by a Ref, as the node goes through ten frames before it has a parent.
    eng::Ref<Node> n = Node::create();
    n->runAction(eng::MoveBy::create(0.5f, {30.f, 0.f}));
    h.frames(10);
    EXPECT_EQ(n->getPositionX(), 0.f);   // not in the running scene yet
    h.runningScene()->addChild(n);
    h.advance(0.25);
    // Half of the 0.5 seconds gives half of the 30 points. The frames spent outside the tree used
    // up none of the time.
    EXPECT_NEAR(n->getPositionX(), 15.f, 1e-3);
    n->pause();
    h.advance(1.0);
    EXPECT_NEAR(n->getPositionX(), 15.f, 1e-3);
    n->resume();
    h.advance(0.25);
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3);

    // runAction hands back the action, so it can be tagged in the same statement.
    n->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.f, 360.f)))->setTag(4);
    EXPECT_NE(n->getActionByTag(4), nullptr);
    // The finished MoveBy no longer counts; only the endless rotation does.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    n->removeFromParent();   // with cleanup
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

} // namespace
