/*
 * Runs timers and per-frame updates inside a harness-driven scene and checks the exact frame in
 * which each one fires. A test schedules callbacks on a node, the harness steps whole frames at 60
 * per second, and counters or recorded frame numbers show what ran. The fixture's node is already
 * in the running scene, because timers on a node outside it do not tick.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "tests/harness/Harness.h"

using eng::Node;
using eng::Ref;
using eng::Scene;
using eng::test::Harness;

namespace {

struct SchedulerTest : ::testing::Test {
    void SetUp() override {
        h.runScene(Scene::create());
        node = Node::create();
        h.runningScene()->addChild(node);
    }
    // Records the number of every frame it fires in, counted from now.
    std::function<void(float)> recorder(std::vector<int>& frames) {
        // Numbers start at 1: while a callback runs in the first frame, the director's total still
        // equals `start`, hence the + 1. `frames` is captured by reference, so the vector must
        // outlive the timer.
        int start = static_cast<int>(h.director()->getTotalFrames());
        return [this, &frames, start](float) {
            frames.push_back(static_cast<int>(h.director()->getTotalFrames()) + 1 - start);
        };
    }
    Harness h;
    Node* node = nullptr;
};

TEST_F(SchedulerTest, IntervalsLandOnTheirFrames) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        std::vector<int> expected;
    };
    // At 60 frames per second 0.5 s is 30 frames and 0.25 s is 15, so the third case fires at
    // frame 60 and again at 75. `repeat` counts the firings after the first.
    const Case cases[] = {
        {0.5f, eng::kRepeatForever, 0.f, 91, {30, 60, 90}},
        {0.f, 2, 0.f, 10, {1, 2, 3}},                  // every frame, three times in all
        {0.25f, 1, 1.f, 200, {60, 75}},                // after the delay, then once more
        {1.f / 60.f, eng::kRepeatForever, 0.f, 5, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        std::vector<int> fired;
        node->schedule(recorder(fired), c.interval, c.repeat, c.delay, "t");
        h.frames(c.frames);
        EXPECT_EQ(fired, c.expected) << "interval " << c.interval << " repeat " << c.repeat;
        // The timer writes into this pass's `fired`, so it has to go before the vector does.
        node->unschedule("t");
    }
}

TEST_F(SchedulerTest, LongRunsDoNotDrift) {
    int count = 0;
    // 0.1f is stored as slightly more than 0.1, so 600 intervals add up to just over 60 seconds.
    // The last firing must still land within the 3600 frames.
    node->schedule([&](float) { ++count; }, 0.1f, "tenth");
    h.advance(60.0);   // 3600 frames
    EXPECT_EQ(count, 600);
}

TEST_F(SchedulerTest, ScheduleOnceFiresOnceAfterItsDelay) {
    std::vector<int> fired;
    node->scheduleOnce(recorder(fired), 0.2f, "once");
    h.advance(1.0);
    EXPECT_EQ(fired, std::vector<int>{12});
    EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(SchedulerTest, ChangesDuringATickAreSafe) {
    int a = 0, b = 0, late = 0;
    Node* other = Node::create();
    h.runningScene()->addChild(other);
    // a unschedules b and itself, and adds a new timer that starts next frame.
    node->schedule([&](float) {
        ++a;
        other->unschedule("b");
        // The callback goes on using its captures after unscheduling itself, so the callable has
        // to live until it returns.
        node->unschedule("a");
        node->schedule([&](float) { ++late; }, "late");
    }, "a");
    // Scheduled after a, so a runs first and cancels b before its turn in the same tick.
    other->schedule([&](float) { ++b; }, "b");
    h.frame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(late, 0);
    h.frame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(late, 1);
}

struct SelfRemover : Node {
    int* updates = nullptr;
    void update(float) override {
        ++*updates;
        removeFromParent();   // releases this node at the end of the frame, not now
        setPosition(1.f, 2.f);
    }
};

TEST_F(SchedulerTest, NodeRemovingItselfInItsUpdateStaysValidUntilTheFrameEnds) {
    int updates = 0;
    // The counter pointer is set before the node is scheduled, since `update` writes through it
    // unchecked.
    auto* n = eng::makeObject<SelfRemover>([&](SelfRemover* s) { s->updates = &updates; return s->init(); });
    h.runningScene()->addChild(n);
    n->scheduleUpdate();
    h.frames(3);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(h.runningScene()->getChildrenCount(), 1u);   // only `node`
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrivalBeforeTimers) {
    std::vector<std::string> order;
    struct Probe : Node {
        std::vector<std::string>* order;
        std::string name;
        void update(float) override { order->push_back(name); }
    };
    auto make = [&](const char* name) {
        return eng::makeObject<Probe>([&](Probe* p) { p->order = &order; p->name = name; return p->init(); });
    };
    Probe *a = make("a"), *b = make("b"), *c = make("c");
    for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c)}) h.runningScene()->addChild(n);
    // Scheduled before any of the updates, yet expected last: updates come before timers whatever
    // the order of the calls.
    node->schedule([&](float) { order.push_back("timer"); }, "timer");
    a->scheduleUpdateWithPriority(1);
    b->scheduleUpdate();
    c->scheduleUpdateWithPriority(-1);
    h.frame();
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a", "timer"}));
}

TEST_F(SchedulerTest, SchedulesWaitUntilTheNodeRuns) {
    int ticks = 0;
    Ref<Node> loose = Node::create();   // held, or the frame's release would take it
    loose->schedule([&](float) { ++ticks; }, "t");
    h.frames(2);
    EXPECT_EQ(ticks, 0);
    h.runningScene()->addChild(loose);
    h.frames(2);
    // Two and not four: the frames spent outside the scene are not made up for later.
    EXPECT_EQ(ticks, 2);
}

} // namespace
