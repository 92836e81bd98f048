// Each easing against the curve's known values, and each easing class
// driving a real move: bent in the middle, exact at the end.
#include <functional>

#include "tests/engine/actions/ActionFixture.h"

namespace eng::test {
namespace {

// One row pairs a factory with the curve's values at a quarter, half and three quarters of the
// way. Both table-driven tests walk the same rows, so a new easing added here is checked as a bare
// formula and as a running move.
struct EaseCase {
    const char* name;
    // The factory takes the inner action as an argument because one test wraps an idle DelayTime
    // and the other a MoveBy.
    std::function<ActionEase*(ActionInterval*)> make;
    // Values are fractions of the whole change and may leave the 0 to 1 range: the elastic and
    // back curves dip below 0 or pass 1.
    double at25;
    double at50;
    double at75;   // the second half of the in-out curves is its own formula
};

// Worked rows: EaseIn with rate 2 gives 0.25^2 = 0.0625, EaseOut takes the root, 0.25^(1/2) = 0.5,
// and EaseInOut gives 0.5 * (2 * 0.25)^2 = 0.125, mirrored at 0.75 as 1 - 0.125 = 0.875.
const EaseCase kCases[] = {
    {"EaseIn2", [](ActionInterval* a) { return EaseIn::create(a, 2.f); }, 0.0625, 0.25, 0.5625},
    {"EaseOut2", [](ActionInterval* a) { return EaseOut::create(a, 2.f); }, 0.5, 0.70710678, 0.86602540},
    {"EaseInOut2", [](ActionInterval* a) { return EaseInOut::create(a, 2.f); }, 0.125, 0.5, 0.875},
    {"EaseInOut3", [](ActionInterval* a) { return EaseInOut::create(a, 3.f); }, 0.0625, 0.5, 0.9375},
    {"SineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.07612047, 0.29289322, 0.61731657},
    {"SineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.38268343, 0.70710678, 0.92387953},
    {"SineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.14644661, 0.5, 0.85355339},
    {"QuadIn", [](ActionInterval* a) { return EaseQuadraticIn::create(a); }, 0.0625, 0.25, 0.5625},
    {"QuadOut", [](ActionInterval* a) { return EaseQuadraticOut::create(a); }, 0.4375, 0.75, 0.9375},
    {"QuadInOut", [](ActionInterval* a) { return EaseQuadraticInOut::create(a); }, 0.125, 0.5, 0.875},
    {"ExpoIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, 0.00552427, 0.03125, 0.17677670},
    {"ExpoOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 0.82322330, 0.96875, 0.99447573},
    {"ExpoInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }, 0.015625, 0.5, 0.984375},
    {"ElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); }, -0.00552427, -0.015625, 0.08838835},
    {"ElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 0.91161165, 1.015625, 1.00552427},
    {"ElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a); }, -0.0078125, 0.5, 1.0078125},
    {"BackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, -0.06413656, -0.0876975, 0.18259031},
    {"BackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0.81740969, 1.0876975, 1.06413656},
    {"BackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, -0.09968184, 0.5, 1.09968184},
    {"BounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, 0.02734375, 0.234375, 0.52734375},
    {"BounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0.47265625, 0.765625, 0.97265625},
    {"BounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, 0.1171875, 0.5, 0.8828125},
};

class EaseTest : public ActionFixture {};

TEST_F(EaseTest, CurvesMatchTheirKnownValues) {
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Ref<ActionEase> ease = c.make(DelayTime::create(1.f));
        ASSERT_TRUE(ease);
        // The ends are held to the same tight tolerance as the middle. A bare 2^(10 * (t - 1))
        // would give about 0.00098 at t = 0 and fail, so the exponential curves must hit their
        // ends exactly.
        EXPECT_NEAR(ease->ease(0.0), 0.0, 1e-7);
        EXPECT_NEAR(ease->ease(0.25), c.at25, 1e-7);
        EXPECT_NEAR(ease->ease(0.5), c.at50, 1e-7);
        EXPECT_NEAR(ease->ease(0.75), c.at75, 1e-7);
        EXPECT_NEAR(ease->ease(1.0), 1.0, 1e-7);
    }
}

TEST_F(EaseTest, EasedMoveIsBentMidwayAndExactAtTheEnd) {
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Ref<Node> n = Node::create();
        // A start away from the origin shows that the move is relative and that y stays untouched.
        n->setPosition(7.f, 3.f);
        run(c.make(MoveBy::create(1.f, Vec2{1000.f, 0.f})), n);
        // Fifteen frames of a 60-frame second bring the action to t = 0.25. For EaseIn2 that means
        // x = 7 + 1000 * 0.0625 = 69.5.
        frames(15);
        EXPECT_NEAR(n->getPositionX(), 7.0 + 1000.0 * c.at25, 0.02);
        frames(15);
        EXPECT_NEAR(n->getPositionX(), 7.0 + 1000.0 * c.at50, 0.02);
        // This makes 15 + 15 + 29 = 59 frames, one short of the end, so the action must still be
        // counted as running.
        frames(29);
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(n), 1u);
        frames(1);
        // Exact equality, unlike the 0.02 allowed midway: the last step must land on the target
        // without leftover rounding.
        EXPECT_EQ(n->getPosition(), (Vec2{1007.f, 3.f}));
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(n), 0u);
    }
}

TEST_F(EaseTest, ElasticPeriodChangesTheCurve) {
    Ref<ActionEase> standard = EaseElasticOut::create(DelayTime::create(1.f));
    Ref<ActionEase> slow = EaseElasticOut::create(DelayTime::create(1.f), 0.6f);
    // Period 0.6 at t = 0.5: 2^-5 * sin((0.5 - 0.15) * 2pi / 0.6) + 1.
    EXPECT_NEAR(slow->ease(0.5), 1.0 + 0.03125 * std::sin(0.35 * 2.0 * 3.14159265358979 / 0.6), 1e-7);
    // The two fall on opposite sides of 1: the standard curve gives 1.015625, as in the table, and
    // the slow one 1 - 0.03125 * 0.5 = 0.984375.
    EXPECT_NE(standard->ease(0.5), slow->ease(0.5));
}

TEST_F(EaseTest, EaseWithoutActionFails) {
    // A missing inner action yields null from create, both for a class without parameters and for
    // one that takes a rate.
    EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2.f), nullptr);
}

} // namespace
} // namespace eng::test
