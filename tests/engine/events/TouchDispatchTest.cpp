/*
 * Sends touches and keys through the harness into the Director's EventDispatcher and checks who
 * hears them and in what order. Most touch tests use listeners that append their name and the
 * phase to a shared journal, so one comparison covers order, silence and repeats. The answer from
 * onTouchBegan decides whether a listener gets the later phases of that touch and, if it swallows,
 * whether lower listeners see the touch at all. Nodes take part while they are in the running
 * scene and not paused, which is why each test starts with a scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/harness/Harness.h"

using eng::EventDispatcher;
using eng::EventListenerTouchOneByOne;
using eng::KeyCode;
using eng::Node;
using eng::Scene;
using eng::Touch;
using eng::test::Harness;

namespace {

struct TouchDispatchTest : ::testing::Test {
    // Without a running scene, listeners tied to nodes would stay silent.
    void SetUp() override { h.runScene(Scene::create()); }

    EventDispatcher* dispatcher() { return h.director()->getEventDispatcher(); }

    // A one-by-one listener that journals its name for every phase it sees.
    EventListenerTouchOneByOne* listener(const std::string& name, bool claims, bool swallows) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        // The name and the answer are captured by value because the callback outlives this call;
        // the journal is reached through the fixture.
        l->onTouchBegan = [this, name, claims](Touch*, eng::Event*) {
            journal.push_back(name + " began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, eng::Event*) { journal.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, eng::Event*) { journal.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, eng::Event*) { journal.push_back(name + " cancelled"); };
        return l;
    }
    // Adds a child at depth z with a journaling listener tied to it. The listener's place in the
    // order follows from the node's place in the tree, so no priority is given.
    Node* nodeWith(const std::string& name, int z, Node* parent, bool claims = true, bool swallows = false) {
        Node* n = Node::create();
        parent->addChild(n, z);
        dispatcher()->addEventListenerWithSceneGraphPriority(listener(name, claims, swallows), n);
        return n;
    }

    Harness h;
    std::vector<std::string> journal;
};

// Each listener declines, so the touch travels the whole chain and the journal shows the full
// order. Negative fixed priorities come first in ascending order, then the nodes from front to
// back, then positive priorities.
TEST_F(TouchDispatchTest, FrontMostNodeFirstThenFixedPrioritiesAroundIt) {
    Scene* scene = h.runningScene();
    Node* back = nodeWith("back", -1, scene, false);
    nodeWith("back-child", 0, back, false);
    Node* front = nodeWith("front", 5, scene, false);
    // A child with negative z lies behind its parent, so it hears the touch after "front", while
    // "front-child" with z = 1 hears it before.
    nodeWith("front-child-behind", -1, front, false);
    nodeWith("front-child", 1, front, false);
    nodeWith("middle", 0, scene, false);
    dispatcher()->addEventListenerWithFixedPriority(listener("fixed+1", false, false), 1);
    dispatcher()->addEventListenerWithFixedPriority(listener("fixed-128", false, false), -128);
    dispatcher()->addEventListenerWithFixedPriority(listener("fixed-1", false, false), -1);
    // The scene is ordered like any other node: after its children at z 0 and above, but before
    // "back" at z = -1 and that node's child.
    dispatcher()->addEventListenerWithSceneGraphPriority(listener("scene", false, false), scene);
    h.touchDown(0, 10, 10);
    EXPECT_EQ(journal, (std::vector<std::string>{"fixed-128 began", "fixed-1 began", "front-child began",
                                                 "front began", "front-child-behind began", "middle began",
                                                 "scene began", "back-child began", "back began",
                                                 "fixed+1 began"}));
}

TEST_F(TouchDispatchTest, SwallowingClaimHidesTheTouchFromLowerListeners) {
    Scene* scene = h.runningScene();
    nodeWith("below", 0, scene);
    // It stands in front of the popup and has swallowing on, yet it returns false, so the touch
    // passes on to the popup.
    nodeWith("declines", 2, scene, false, true);   // swallows only what it claims
    nodeWith("popup", 1, scene, true, true);
    int allAtOnce = 0;
    auto* all = eng::EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>&, eng::Event*) { ++allAtOnce; };
    // The all-at-once listener must stay at zero calls too: a swallowed touch is hidden from both
    // kinds of listener.
    dispatcher()->addEventListenerWithSceneGraphPriority(all, scene);
    h.touchDown(0, 1, 1);
    h.touchMove(0, 2, 2);
    h.touchUp(0, 2, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"declines began", "popup began", "popup moved", "popup ended"}));
    EXPECT_EQ(allAtOnce, 0);
    // Lifting the finger must also free the slot for this touch id.
    EXPECT_EQ(dispatcher()->getActiveTouch(0), nullptr);
}

TEST_F(TouchDispatchTest, ClaimedTouchGoesOnlyToItsClaimersAndSharesWithoutSwallowing) {
    Scene* scene = h.runningScene();
    nodeWith("top", 2, scene, true, false);
    nodeWith("skips", 1, scene, false, false);
    nodeWith("bottom", 0, scene, true, false);
    std::vector<eng::Vec2> deltas;
    auto* all = eng::EventListenerTouchAllAtOnce::create();
    // One finger is down, so the move event carries a single touch at index 0.
    all->onTouchesMoved = [&](const std::vector<Touch*>& t, eng::Event*) { deltas.push_back(t[0]->getDelta()); };
    dispatcher()->addEventListenerWithFixedPriority(all, 10);
    h.touchDown(3, 10, 10);
    // The delta is measured from the previous point: (15 - 10, 12 - 10) = (5, 2).
    h.touchMove(3, 15, 12);
    h.touchCancel(3, 15, 12);
    EXPECT_EQ(journal, (std::vector<std::string>{"top began", "skips began", "bottom began", "top moved",
                                                 "bottom moved", "top cancelled", "bottom cancelled"}));
    // The all-at-once listener still gets the move although two listeners claimed the touch,
    // because neither of them swallows. The assert also guards the index below.
    ASSERT_EQ(deltas.size(), 1u);
    EXPECT_EQ(deltas[0], eng::Vec2(5, 2));
}

TEST_F(TouchDispatchTest, PausedNodesAndNodesOutsideTheSceneStaySilentInvisibleOnesDoNot) {
    Scene* scene = h.runningScene();
    Node* paused = nodeWith("paused", 0, scene, false);
    // Same z as "paused" but added later, so it lies in front and comes first once both are
    // listening.
    Node* hidden = nodeWith("hidden", 0, scene, false);
    hidden->setVisible(false);
    Node* loose = Node::create();   // never added to the running scene
    dispatcher()->addEventListenerWithSceneGraphPriority(listener("loose", false, false), loose);
    Scene* other = Scene::create();   // a scene that is not running
    // This node has a parent and a listener, but its scene is not the running one, so it must not
    // appear in the journal.
    nodeWith("other scene", 0, other, false);
    paused->pause();
    h.touchDown(0, 1, 1);
    h.touchUp(0, 1, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"hidden began"}));
    journal.clear();
    paused->resume();
    h.touchDown(0, 1, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"hidden began", "paused began"}));
}

TEST_F(TouchDispatchTest, ListenersChangingDuringDispatchAreSafe) {
    Scene* scene = h.runningScene();
    Node* victim = nodeWith("victim", 0, scene, false);
    Node* top = Node::create();
    scene->addChild(top, 9);
    auto* killer = listener("killer", false, false);
    // Replaces the journaling callback with one that changes the listener list in three ways while
    // the dispatcher is walking it: it drops a listener still to come, adds a new one and removes
    // itself.
    killer->onTouchBegan = [&](Touch*, eng::Event*) {
        journal.push_back("killer began");
        victim->removeFromParent();   // its cleanup drops its listener mid-dispatch
        dispatcher()->addEventListenerWithFixedPriority(listener("late", false, false), 5);
        dispatcher()->removeEventListener(killer);
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(killer, top);
    h.touchDown(0, 1, 1);
    // The victim, next in line, is skipped, and "late" does not join the touch that was under way
    // when it was added.
    EXPECT_EQ(journal, std::vector<std::string>{"killer began"});
    EXPECT_EQ(dispatcher()->getListenerCountForTarget(victim), 0u);
    EXPECT_EQ(dispatcher()->getListenerCountForTarget(top), 0u);
    journal.clear();
    h.touchUp(0, 1, 1);
    // A new touch under another id reaches "late" alone, so both removals lasted beyond the
    // dispatch.
    h.touchDown(1, 1, 1);
    EXPECT_EQ(journal, std::vector<std::string>{"late began"});
}

TEST_F(TouchDispatchTest, NodeCleanupAndDestructionRemoveItsListeners) {
    Node* n = nodeWith("n", 0, h.runningScene());
    // Counts are compared with this baseline, so other registered listeners do not matter. It
    // already includes the listener of n.
    size_t before = dispatcher()->getListenerCount();
    n->removeFromParent();
    EXPECT_EQ(dispatcher()->getListenerCount(), before - 1);
    {
        // The orphan never enters a scene, so no removal from a parent can clean up its listener;
        // its destruction has to. Adding it brings the count from before - 1 back to before.
        eng::Ref<Node> orphan = Node::create();
        dispatcher()->addEventListenerWithSceneGraphPriority(listener("orphan", true, false), orphan);
        EXPECT_EQ(dispatcher()->getListenerCount(), before);
    }
    h.frame();   // the orphan dies with the pool
    EXPECT_EQ(dispatcher()->getListenerCount(), before - 1);
}

TEST_F(TouchDispatchTest, KeysReachKeyboardListenersInPriorityOrder) {
    std::vector<std::string> keys;
    auto keyboard = [&](const std::string& name) {
        auto* l = eng::EventListenerKeyboard::create();
        // The name is copied because it is a parameter of the helper and is gone when a key
        // arrives; the list is shared by reference.
        l->onKeyReleased = [&keys, name](KeyCode k, eng::Event*) {
            keys.push_back(name + " " + eng::keyCodeName(k));
        };
        return l;
    };
    Node* menu = Node::create();
    h.runningScene()->addChild(menu);
    dispatcher()->addEventListenerWithSceneGraphPriority(keyboard("menu"), menu);
    dispatcher()->addEventListenerWithFixedPriority(keyboard("first"), -1);
    h.key(KeyCode::BACK);
    // Pausing silences the menu's node-bound listener, while the fixed-priority one belongs to no
    // node and still hears the next key.
    menu->pause();
    h.key(KeyCode::KEY_A);
    EXPECT_EQ(keys, (std::vector<std::string>{"first BACK", "menu BACK", "first A"}));
}

TEST_F(TouchDispatchTest, HarnessGesturesArriveAsTouches) {
    Node* n = Node::create();
    h.runningScene()->addChild(n);
    std::vector<eng::Vec2> seen;
    auto* l = EventListenerTouchOneByOne::create();
    // Claiming the touch is what lets the moves and the end reach this listener.
    l->onTouchBegan = [&](Touch* t, eng::Event*) { seen.push_back(t->getLocation()); return true; };
    l->onTouchMoved = [&](Touch* t, eng::Event*) { seen.push_back(t->getLocation()); };
    l->onTouchEnded = [&](Touch* t, eng::Event*) { seen.push_back(t->getLocation()); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    uint64_t start = h.director()->getTotalFrames();
    h.drag(0, 0, 100, 50, 0.05);   // three frames of moves
    // At 60 frames a second, 0.05 s gives three moves, at one, two and three thirds of the way.
    // The end point appears twice, once for the last move and once for the release.
    const std::vector<eng::Vec2> expected{{0, 0}, {33.333f, 16.667f}, {66.667f, 33.333f}, {100, 50}, {100, 50}};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i].fuzzyEquals(expected[i], 1e-2f)) << i;
    // Five frames for five recorded phases: the touch down, three moves and the release.
    EXPECT_EQ(h.director()->getTotalFrames() - start, 5u);
}

} // namespace
