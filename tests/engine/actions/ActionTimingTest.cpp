// Frame timing of timed actions and their composition: ends land on the
// right frame, leftover time carries across children and rounds, instant
// actions fire at their moment.
#include <vector>

#include "tests/engine/actions/ActionFixture.h"

namespace eng::test {
namespace {

// Checks on which frame actions end or fire, and what the node looks like at that moment. Tests
// put actions on a node with run, step the fixture's manager with frames, and compare just before
// and at the expected boundary. Call-backs write to locals captured by reference; where they
// record a frame number, the counter is raised before the manager is stepped, so frames count from
// 1. EXPECT_EQ is used for end values that must be hit exactly, EXPECT_NEAR where rounding may
// show.
class ActionTimingTest : public ActionFixture {};

TEST_F(ActionTimingTest, TimedActionEndsOnItsLastFrameExactlyOnTarget) {
    struct Case { float seconds; int frames; };
    // The frame counts are seconds times 60: 0.3 s is 18 frames, so the action must still run
    // after 17 and be gone after the 18th. Its end empties the manager for the next case.
    for (Case c : {Case{0.3f, 18}, Case{0.1f, 6}, Case{0.5f, 30}, Case{0.8f, 48}, Case{1.f, 60}, Case{2.5f, 150}}) {
        SCOPED_TRACE(c.seconds);
        node->setPosition(10.f, 20.f);
        const Vec2 target{123.456f, -78.9f};
        run(MoveTo::create(c.seconds, target));
        frames(c.frames - 1);
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);
        EXPECT_NE(node->getPosition(), target);
        frames(1);
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
        EXPECT_EQ(node->getPosition(), target);
    }
}

TEST_F(ActionTimingTest, FramesThatAddUpToTheDurationEndTheActionOnTheLastOne) {
    // Three 0.1 s frames add up to a hair under 0.3 s in floating point.
    run(DelayTime::create(0.3f));
    const Vec2 target{50.f, 60.f};
    // The delay runs beside the move so that both kinds are held to the same rule: two actions
    // left after 0.2 s, none after the third frame.
    run(MoveTo::create(0.3f, target));
    frames(2, 0.1f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 2u);
    frames(1, 0.1f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(node->getPosition(), target);
}

TEST_F(ActionTimingTest, EveryKindLandsOnItsEndValue) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        std::function<void(Node*)> check;
    };
    // The expected values follow from the start state set in the loop below. ScaleBy gives 0.5 * 3
    // = 1.5 and 0.5 * 0.5 = 0.25; RotateBy gives 30 + 720 = 750, not folded into one turn; TintBy
    // gives 200 + 100, cut to 255, 100 - 50 = 50, and 0 - 300, cut to 0.
    const Case cases[] = {
        {"MoveBy", [] { return MoveBy::create(0.3f, {0.1f, -33.3f}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), (Vec2{10.f + 0.1f, 20.f - 33.3f})); }},
        {"JumpBy", [] { return JumpBy::create(0.3f, {50.f, 0.f}, 40.f, 3); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), (Vec2{60.f, 20.f})); }},
        {"JumpTo", [] { return JumpTo::create(0.3f, {-5.5f, 7.25f}, 40.f, 2); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), (Vec2{-5.5f, 7.25f})); }},
        {"BezierBy", [] { return BezierBy::create(0.3f, {{0.f, 160.f}, {45.f, 160.f}, {90.f, 0.f}}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), (Vec2{100.f, 20.f})); }},
        {"BezierTo", [] { return BezierTo::create(0.3f, {{0.f, 160.f}, {45.f, 160.f}, {333.3f, 1.1f}}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), (Vec2{333.3f, 1.1f})); }},
        {"ScaleTo", [] { return ScaleTo::create(0.3f, 2.2f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 2.2f); EXPECT_EQ(n->getScaleY(), 2.2f); }},
        {"ScaleToXY", [] { return ScaleTo::create(0.3f, 0.3f, -1.f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 0.3f); EXPECT_EQ(n->getScaleY(), -1.f); }},
        {"ScaleBy", [] { return ScaleBy::create(0.3f, 3.f, 0.5f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 1.5f); EXPECT_EQ(n->getScaleY(), 0.25f); }},
        {"RotateTo", [] { return RotateTo::create(0.3f, -3.f); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), -3.f); }},
        {"RotateBy", [] { return RotateBy::create(0.3f, 720.f); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), 750.f); }},
        {"FadeOut", [] { return FadeOut::create(0.3f); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeIn", [] { return FadeIn::create(0.3f); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"FadeTo", [] { return FadeTo::create(0.3f, 77); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 77); }},
        {"TintTo", [] { return TintTo::create(0.3f, 255, 78, 80); },
         [](Node* n) { EXPECT_EQ(n->getColor(), (Color3B{255, 78, 80})); }},
        {"TintBy", [] { return TintBy::create(0.3f, 100, -50, -300); },
         [](Node* n) { EXPECT_EQ(n->getColor(), (Color3B{255, 50, 0})); }},   // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Node> n = Node::create();
        n->setPosition(10.f, 20.f);
        n->setScale(0.5f);
        n->setRotation(30.f);
        n->setOpacity(128);
        n->setColor({200, 100, 0});
        run(c.make(), n);
        // 0.3 s is 18 frames, so this stops one short of the end.
        frames(17);
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(n), 1u);
        frames(1);
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(n), 0u);
        c.check(n);
    }
}

TEST_F(ActionTimingTest, PathsPassTheirMiddlePoints) {
    // One hop of height 40: at half time the node is at the apex, halfway along.
    run(JumpBy::create(1.f, {100.f, 0.f}, 40.f, 1));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 50.f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 40.f, 1e-3);
    // The jump is only half done; left running, it would go on moving the node during the Bezier
    // check.
    manager->removeAllActions();

    // Cubic Bezier at t = 0.5: (p0 + 3 p1 + 3 p2 + p3) / 8.
    node->setPosition(0.f, 0.f);
    // The points are offsets from the start, here (0, 0), so p0 drops out of the formula: x is (0
    // + 135 + 90) / 8 = 28.125 and y is 960 / 8 = 120.
    run(BezierBy::create(1.f, {{0.f, 160.f}, {45.f, 160.f}, {90.f, 0.f}}));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), (3 * 45.f + 90.f) / 8.f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), (3 * 160.f + 3 * 160.f) / 8.f, 1e-3);
    manager->removeAllActions();

    // RotateTo turns the short way: from 350 to 10 it passes 360, not 180.
    node->setRotation(350.f);
    run(RotateTo::create(1.f, 10.f));
    frames(30);
    EXPECT_NEAR(std::fmod(node->getRotation() + 360.f, 360.f), 0.f, 1e-3);
    frames(30);
    // The end is the angle asked for, 10, and not 370, though the turn went up through 360.
    EXPECT_EQ(node->getRotation(), 10.f);
}

TEST_F(ActionTimingTest, MovesStackWithOtherMotion) {
    // A jump in y while the game moves the node in x every frame.
    node->setPosition(0.f, 0.f);
    // The x total is 30 from the loop's own steps plus 30 from the second move. A move that wrote
    // start + delta * t each frame would wipe out the loop's steps and end at 30.
    run(MoveBy::create(0.5f, {0.f, 100.f}));
    run(MoveBy::create(0.5f, {30.f, 0.f}));
    for (int i = 0; i < 30; ++i) {
        node->setPositionX(node->getPositionX() + 1.f);
        frames(1);
    }
    EXPECT_NEAR(node->getPositionX(), 60.f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 100.f, 1e-3);
}

TEST_F(ActionTimingTest, SequenceFiresAfterDelayOnItsFrame) {
    std::vector<int> fired;
    int frame = 0;
    run(Sequence::create(DelayTime::create(0.8f), CallFunc::create([&] { fired.push_back(frame); })));
    // The sign and the added 1000 or 2000 tell which call-back wrote an entry: the negative one is
    // the instant at time 0, the others come at 0.5 s and 1 s.
    run(Sequence::create({CallFunc::create([&] { fired.push_back(-frame); }), DelayTime::create(0.5f),
                          CallFunc::create([&] { fired.push_back(1000 + frame); }), DelayTime::create(0.5f),
                          CallFunc::create([&] { fired.push_back(2000 + frame); })}));
    while (frame < 100) {
        ++frame;
        frames(1);
    }
    // The order is by time across both sequences: frame 1, frame 30 (0.5 s), frame 48 (0.8 s),
    // frame 60 (1 s).
    EXPECT_EQ(fired, (std::vector<int>{-1, 1030, 48, 2060}));
}

TEST_F(ActionTimingTest, SequenceCarriesLeftoverTimeIntoTheNextChild) {
    node->setPosition(0.f, 0.f);
    run(Sequence::create(MoveBy::create(0.25f, {100.f, 0.f}), MoveBy::create(0.25f, {0.f, 100.f})));
    frames(3, 0.1f);   // 0.3 s: the first move is done, the second 0.05 s in
    EXPECT_NEAR(node->getPositionX(), 100.f, 1e-4);
    // 0.05 s of a 0.25 s move is a fifth of the way, so y is 20. Without the carry the second move
    // would not have begun and y would be 0.
    EXPECT_NEAR(node->getPositionY(), 20.f, 1e-3);
    frames(2, 0.1f);
    EXPECT_EQ(node->getPosition(), (Vec2{100.f, 100.f}));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
}

TEST_F(ActionTimingTest, SequenceChildReadsTheNodeWhenItsTurnComes) {
    node->setPosition(0.f, 0.f);
    // By time: the first move ends at frame 6 and Place acts at once, the MoveTo ends at frame 12,
    // and the scaling has had 3 of its 6 frames when 15 are done. A MoveTo that took its delta
    // from (0, 0) at the start and added it after Place would end at (1100, 1000).
    run(Sequence::create(MoveBy::create(0.1f, {10.f, 0.f}), Place::create({500.f, 500.f}),
                         MoveTo::create(0.1f, {600.f, 500.f}), ScaleTo::create(0.1f, 3.f)));
    frames(15);
    EXPECT_EQ(node->getPosition(), (Vec2{600.f, 500.f}));
    EXPECT_NEAR(node->getScale(), 2.f, 1e-4);   // halfway from 1 to 3
}

TEST_F(ActionTimingTest, SpawnRunsSideBySideAndLastsAsLongAsTheLongest) {
    int calls = 0;
    node->setPosition(0.f, 0.f);
    run(Spawn::create({MoveBy::create(0.5f, {60.f, 0.f}), FadeOut::create(0.25f),
                       Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }))}));
    // 14 frames are 0.233 s, just short of the 0.25 s at which the fade and the inner delay end
    // together on the next frame.
    frames(14);
    EXPECT_GT(node->getOpacity(), 0);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3);
    frames(14);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);
    frames(1);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(node->getPositionX(), 60.f);
    // The shorter children wait out the rest of the spawn without acting again, so the call-back
    // has still fired just once.
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTimingTest, BlinkInsideSpawnLeavesTheNodeAsItWas) {
    // 30 blinks in 2.5 s alongside a 2.5 s wait that stops the blink by tag
    // (a tag on a child is not a node action, so that stop finds nothing).
    Blink* blink = Blink::create(2.5f, 30);
    blink->setTag(1111);
    int changes = 0;
    run(Spawn::create(blink, Sequence::create(DelayTime::create(2.5f), CallFunc::create([&] {
                                                  manager->removeActionByTag(1111, node);
                                              }))));
    bool visible = node->isVisible();
    // 150 frames for 30 blinks is 5 frames each, with two changes per blink, hence about 60. The
    // tolerance of 2 leaves room for how the first and last phases fall on frames.
    for (int i = 0; i < 150; ++i) {
        frames(1);
        if (node->isVisible() != visible) ++changes;
        visible = node->isVisible();
    }
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
    EXPECT_TRUE(node->isVisible());
    EXPECT_NEAR(changes, 60, 2);   // hidden and shown again, 30 times
}

TEST_F(ActionTimingTest, StoppedBlinkRestoresVisibility) {
    Action* blink = run(Blink::create(1.f, 2));
    // One blink lasts 0.5 s, or 30 frames, so frame 5 is inside the first hidden phase. The check
    // that the node is hidden gives the later check its meaning.
    frames(5);
    EXPECT_FALSE(node->isVisible());
    manager->removeAction(blink);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTimingTest, RepeatKeepsPhaseAcrossRounds) {
    node->setPosition(0.f, 0.f);
    run(Repeat::create(MoveBy::create(0.25f, {10.f, 0.f}), 3));
    frames(7, 0.1f);   // 0.7 s: two rounds and 0.2 s of the third
    // Two rounds give 20, and 0.2 of 0.25 s gives 8 more. If each round began afresh on a frame
    // edge, it would take three frames, and x would be 24 here.
    EXPECT_NEAR(node->getPositionX(), 28.f, 1e-3);
    frames(1, 0.1f);
    EXPECT_EQ(node->getPositionX(), 30.f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
}

TEST_F(ActionTimingTest, RepeatedInstantsFireAtTheStartOfEachRound) {
    std::vector<int> fired;
    int frame = 0;
    run(Repeat::create(Sequence::create(CallFunc::create([&] { fired.push_back(frame); }), DelayTime::create(0.2f)),
                       3));
    // The frame cap keeps a repeat that fails to end from hanging the test.
    while (manager->getNumberOfRunningActionsInTarget(node) > 0 && frame < 100) {
        ++frame;
        frames(1);
    }
    // An instant at time T fires on the frame that reaches T: 0, 0.2 and 0.4 s.
    EXPECT_EQ(fired, (std::vector<int>{1, 12, 24}));
    EXPECT_EQ(frame, 36);
}

TEST_F(ActionTimingTest, RepeatForeverKeepsPhase) {
    std::vector<int> fired;
    int frame = 0;
    run(RepeatForever::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
        fired.push_back(frame);
    }))));
    // An odd frame time: rounds must not drift by a frame per round.
    Ref<Node> other = Node::create();
    int otherCount = 0;
    run(RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++otherCount; }))),
        other);
    // The loop counts with the captured variable itself, so the call-back records the current
    // frame. 600 frames are 10 s: 20 rounds of 0.5 s on the node and 40 of 0.25 s on the other.
    for (frame = 1; frame <= 600; ++frame) frames(1);
    ASSERT_EQ(fired.size(), 20u);
    for (size_t i = 0; i < fired.size(); ++i) EXPECT_EQ(fired[i], 30 * int(i + 1));
    EXPECT_EQ(otherCount, 40);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);

    // Large frame times run every round they cover.
    fired.clear();
    // One frame of 2 s covers four rounds of 0.5 s, and each must fire its call-back.
    frames(1, 2.f);
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(ActionTimingTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
    int calls = 0;
    // A round of no length uses up no time, so running every round that fits in a frame would
    // never end; the rule is one round per frame.
    run(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    frames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionTimingTest, SpeedScalesTimeAndCanChangeWhileRunning) {
    node->setPosition(0.f, 0.f);
    Speed* speed = Speed::create(MoveBy::create(1.f, {60.f, 0.f}), 2.f);
    run(speed);
    frames(15);   // 0.25 s at double speed
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3);
    speed->setSpeed(0.f);
    frames(10);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3);
    speed->setSpeed(0.5f);
    // Half the move, 0.5 s, is left. At half speed that takes 1 s, or 60 frames, so it must still
    // run after 59.
    frames(59);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);
    frames(1);
    EXPECT_EQ(node->getPositionX(), 60.f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
}

TEST_F(ActionTimingTest, InstantVisibilityAndFlips) {
    run(Sequence::create(Hide::create(), DelayTime::create(0.1f), Show::create(), ToggleVisibility::create(),
                         FlipX::create(true), FlipY::create(true)));
    frames(1);
    EXPECT_FALSE(node->isVisible());
    // Frame 6 reaches 0.1 s, and everything after the delay is instant, so showing, toggling and
    // both flips happen within that one frame.
    frames(5);
    EXPECT_FALSE(node->isVisible());   // shown, then toggled off
    EXPECT_TRUE(node->isFlippedX());
    EXPECT_TRUE(node->isFlippedY());
}

TEST_F(ActionTimingTest, CompositesSkipNullChildren) {
    int calls = 0;
    Sequence* s = Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }), nullptr);
    // An assertion that stops the test, since the next line reads through the pointer.
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getActionCount(), 2u);
    run(s);
    EXPECT_EQ(framesUntilIdle(), 6);
    EXPECT_EQ(calls, 1);
    // A sequence drops a null child and keeps the rest, but these wrap a single action, so with
    // null there is nothing to run and create itself returns null.
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 1.f), nullptr);
}

} // namespace
} // namespace eng::test
