// The Jump mode played headless: the start layout for one and two jumpers,
// the hop, the floor, the score by half screen heights, the shapes' outline
// points, recycled rows, the coin, crashes, the revive's grace and blink.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/events/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "game/core/GameModeConfig.h"
#include "game/modes/jump/JumpModeScene.h"
#include "tests/game/run/RunTestEnv.h"

namespace {

// The tests move the jumper and the world by hand and then run single frames to see what the layer
// makes of it. A jumper's height comes from a hop with a start height, m_baseY, and a time,
// m_time, so a test that moves a jumper must also restart its hop, through touched() or by setting
// these fields. Shapes are kept in m_shapes row by row from the bottom up, while the coin is held
// apart in m_coin. Tests that need free air call clearShapes() first, so that no stray shape ends
// the run.
class JumpModeSceneTest : public RunTestEnv {
protected:
    static constexpr float W = 680.f, H = 1136.f;

    void SetUp() override {
        RunTestEnv::SetUp();
        // The sizes agree with the outline points tested below: half of 240 is the 120 of the
        // circle and the cross, half of 208 the 104 of the triangle's tip.
        addFrame("triangle.png", 240, 208);
        addFrame("circle.png", 240, 240);
        addFrame("cross.png", 240, 240);
        state()->m_curMode = JumpModeScene::kModeId;
        // Another suite in this binary may have unhooked the mode's builder.
        if (!GameModeConfig::hasModeScene(JumpModeScene::kModeId))
            GameModeConfig::registerModeScene(JumpModeScene::kModeId, [](const ModeSceneArgs& a) {
                return JumpModeScene::createScene(a.jumpers, a.seconds);
            });
    }

    JumpModeScene* start(int difficulty) {
        state()->m_curDifficulty = difficulty;
        eng::Scene* scene = GameModeConfig::getCurModeScene();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        m_harness->runScene(scene);
        return findLayer<JumpModeScene>();
    }

    // Takes every shape out of play.
    static void clearShapes(JumpModeScene* game) {
        // The coin is not in m_shapes, so it stays in play after this; the coin test relies on
        // that.
        for (auto& shape : game->m_shapes) shape->removeFromParentAndCleanup(true);
        game->m_shapes.clear();
    }

    // Turns a shape straight and puts its first outline point on the jumper.
    static void shapeOnJumper(JumpModeScene* game, ShapeNode* shape, JumpRole* role) {
        // The turning has to stop first, or the next frame would carry the point away again. At
        // rotation 0 a point's offset in the shape's own space is also its offset in the world, so
        // subtracting it puts the point exactly on the jumper.
        shape->stopAllActions();
        shape->setRotation(0.f);
        shape->setPosition(role->getPosition() - shape->m_points.front());
    }

    // The height does not matter here; x decides which of two jumpers hops.
    void tapAt(float x) { m_harness->tap(x, H * 0.5f); }
};

} // namespace

TEST_F(JumpModeSceneTest, JumpersAndFourRowsForOneAndTwoJumpers) {
    struct Case {
        int difficulty;
        int jumpers;
        float turnSeconds;
    };
    for (const Case& c : {Case{3, 1, 0.8f}, Case{6, 2, 0.8f}}) {
        SCOPED_TRACE(c.difficulty);
        JumpModeScene* game = start(c.difficulty);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->m_jumpers, c.jumpers);
        EXPECT_FLOAT_EQ(game->m_rotSeconds, c.turnSeconds);
        EXPECT_TRUE(game->m_hasPauseButton);
        EXPECT_EQ(game->m_scoreLabel->getString(), "0");
        ASSERT_EQ(game->m_roles.size(), static_cast<size_t>(c.jumpers));
        // One jumper stands in the middle of the screen, two stand in the middle of each half, at
        // 170 and 510.
        const std::vector<float> xs = c.jumpers == 1 ? std::vector<float>{0.5f * W} : std::vector<float>{0.25f * W, 0.75f * W};
        for (size_t i = 0; i < xs.size(); ++i) {
            JumpRole* role = game->m_roles[i].get();
            EXPECT_EQ(role->getPosition(), eng::Vec2(xs[i], 0.11f * H));
            EXPECT_EQ(role->m_sprite->isFlippedX(), i == 1);
            EXPECT_FLOAT_EQ(role->m_sprite->getScale(), 0.8f);
        }
        EXPECT_EQ(game->m_rowCount, 4);
        ASSERT_EQ(game->m_shapes.size(), 4u * static_cast<size_t>(c.jumpers));
        for (size_t k = 0; k < game->m_shapes.size(); ++k) {
            ShapeNode* shape = game->m_shapes[k].get();
            // Shapes are stored row by row, so with two jumpers index 5 is row 2, lane 1.
            const size_t row = k / static_cast<size_t>(c.jumpers), lane = k % static_cast<size_t>(c.jumpers);
            // Rows are half a screen apart, starting half a screen up: 568, 1136, 1704 and 2272.
            EXPECT_FLOAT_EQ(shape->getPositionY(), 0.5f * H * static_cast<float>(row + 1)) << k;
            // A cross is set 80 points to the side, so that one of its arms and not its centre is
            // over the jumper's path. A single jumper's lane counts as lane 0, which puts its
            // cross at 340 - 80 = 260.
            const float offset = shape->m_type != ShapeNode::Type::Cross ? 0.f : (lane == 0 ? -80.f : 80.f);
            EXPECT_FLOAT_EQ(shape->getPositionX(), xs[lane] + offset) << k;
        }
        // The shapes turn 60 degrees per turn time, the jumpers wait for a tap.
        ShapeNode* shape = game->m_shapes.front().get();
        const float before = shape->getRotation();
        m_harness->advance(c.turnSeconds);
        // The shape may turn either way, hence fabs. At 60 degrees in 0.8 seconds it turns 75
        // degrees a second, so the tolerance of 1.5 is worth 0.02 seconds.
        EXPECT_NEAR(std::fabs(shape->getRotation() - before), 60.f, 1.5f);
        EXPECT_FALSE(game->m_started);
        EXPECT_FLOAT_EQ(game->m_roles.front()->getPositionY(), 0.11f * H);
        EXPECT_FLOAT_EQ(game->m_world->getPositionY(), 0.f);
    }
}

TEST_F(JumpModeSceneTest, AHopRisesFiftySixPointsAndATapInTheAirHopsAgain) {
    JumpModeScene* game = start(2);
    ASSERT_NE(game, nullptr);
    clearShapes(game);
    JumpRole* role = game->m_roles.front().get();
    const float floorY = 0.11f * H;
    tapAt(0.5f * W);
    EXPECT_TRUE(game->m_started);
    int sounds = 0;
    // The hop plays one of six notes, so the counts are added up and must come to one.
    for (int i = 1; i <= 6; ++i) sounds += audio()->countEffect(eng::formatString("%d.mp3", i));
    EXPECT_EQ(sounds, 1);
    float peak = 0.f;
    for (int f = 0; f < 50; ++f) {
        m_harness->frame();
        peak = std::max(peak, role->getPositionY() - floorY);
    }
    // The height is read once a frame, so the true top may fall between two readings; the
    // tolerance covers that.
    EXPECT_NEAR(peak, 56.25f, 0.1f);
    // Back on the floor, never below it.
    EXPECT_FLOAT_EQ(role->getPositionY(), floorY);

    // A second tap near the top starts a new hop from there.
    tapAt(0.5f * W);
    m_harness->advance(0.3);
    // Pressed and lifted with no advance() between, so the height can be compared with the new
    // m_baseY before the jumper moves on.
    m_harness->touchDown(1, 0.5f * W, 0.5f * H);
    m_harness->touchUp(1, 0.5f * W, 0.5f * H);
    const float high = role->getPositionY();
    EXPECT_EQ(role->m_falling, 0);
    EXPECT_FLOAT_EQ(role->m_baseY, role->getPositionY());
    peak = 0.f;
    for (int f = 0; f < 40; ++f) {
        m_harness->frame();
        peak = std::max(peak, role->getPositionY());
    }
    // A hop rises by its 56.25 points from where it was started, not from the floor.
    EXPECT_NEAR(peak, high + 56.25f, 1.f);
}

TEST_F(JumpModeSceneTest, ScoreCountsHalfScreensAndTheViewFollowsTheClimb) {
    JumpModeScene* game = start(2);
    ASSERT_NE(game, nullptr);
    clearShapes(game);
    tapAt(0.5f * W);
    JumpRole* role = game->m_roles.front().get();
    // One point above the first half screen, 568. touched() then starts a hop from there; without
    // it the next frame would work out the height from the old start.
    role->setPositionY(0.5f * H + 1.f);
    role->touched();
    m_harness->frame();
    EXPECT_EQ(game->m_score, 1);
    EXPECT_EQ(game->m_scoreLabel->getString(), "1");
    EXPECT_EQ(audio()->countEffect("sound-coin.mp3"), 1);
    // The jumper is kept at half the screen height.
    EXPECT_NEAR(role->getPositionY() + game->m_world->getPositionY(), 0.5f * H, 1e-3f);
    // 1138 / 568 is just over 2, so the score goes to 2.
    role->setPositionY(1.0f * H + 2.f);
    role->touched();
    m_harness->frame();
    EXPECT_EQ(game->m_score, 2);
    // Falling back never lowers it, nor plays the sound again, nor scrolls
    // the view back up.
    m_harness->advance(0.4);
    // The new hop has passed its top by now, so the view has finished following it up. From here
    // on it has to stand still while the jumper falls.
    const float worldY = game->m_world->getPositionY();
    m_harness->advance(0.4);
    EXPECT_EQ(game->m_score, 2);
    EXPECT_EQ(audio()->countEffect("sound-coin.mp3"), 2);
    EXPECT_FLOAT_EQ(game->m_world->getPositionY(), worldY);
}

TEST_F(JumpModeSceneTest, OutlinePointsHitCloserThanTwentyPoints) {
    eng::Ref<eng::Node> parent(eng::Node::create());
    parent->setPosition(eng::Vec2(300.f, 300.f));
    struct Case {
        ShapeNode::Type type;
        size_t points;
    };
    for (const Case& c : {Case{ShapeNode::Type::Triangle, 18}, Case{ShapeNode::Type::Circle, 26},
                          Case{ShapeNode::Type::Cross, 18}}) {
        eng::Ref<ShapeNode> shape(ShapeNode::create(c.type, eng::Color3B(1, 2, 3)));
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->m_points.size(), c.points);
        EXPECT_EQ(shape->m_sprite->getColor(), eng::Color3B(1, 2, 3));
    }
    eng::Ref<ShapeNode> circle(ShapeNode::create(ShapeNode::Type::Circle, eng::Color3B::WHITE));
    parent->addChild(circle.get());
    circle->setRotation(37.f);
    // The top point, 120 up in the shape's own space; the turn goes with it.
    EXPECT_TRUE(circle->isCollided(circle->convertToWorldSpace(eng::Vec2(0.f, 120.f + 19.9f)), 10.f));
    // The distance must be less than 20: 19.9 hits and 20 misses, although the radius passed in is
    // 10.
    EXPECT_FALSE(circle->isCollided(circle->convertToWorldSpace(eng::Vec2(0.f, 120.f + 20.f)), 10.f));
    // The same coordinates taken in the unturned parent miss, which shows that the outline turns
    // with its node.
    EXPECT_FALSE(circle->isCollided(parent->convertToWorldSpace(eng::Vec2(0.f, 120.f + 19.9f)), 10.f));
    // The gap between 300 and 360 degrees is open.
    const float r = 120.f, gap = 330.f * 3.14159265f / 180.f;
    // Angles run anticlockwise from the top, so 330 degrees is the point (60, 103.9). It lies on
    // the circle but 30 degrees from either end of the gap, about 62 points away, so no outline
    // point is near enough.
    EXPECT_FALSE(circle->isCollided(circle->convertToWorldSpace(eng::Vec2(-r * std::sin(gap), r * std::cos(gap))), 10.f));

    // A triangle's base is open; a cross's upright arm leans one point.
    eng::Ref<ShapeNode> triangle(ShapeNode::create(ShapeNode::Type::Triangle, eng::Color3B::WHITE));
    parent->addChild(triangle.get());
    // The middle of the base is 104 below the centre, the tip 104 above; the tip alone has an
    // outline point near it.
    EXPECT_FALSE(triangle->isCollided(triangle->convertToWorldSpace(eng::Vec2(0.f, -104.f)), 10.f));
    EXPECT_TRUE(triangle->isCollided(triangle->convertToWorldSpace(eng::Vec2(0.f, 104.f)), 10.f));
    eng::Ref<ShapeNode> cross(ShapeNode::create(ShapeNode::Type::Cross, eng::Color3B::WHITE));
    // Points 9 to 17 form the upright arm, from (1, -120) at the bottom to (0, 120) at the top.
    EXPECT_EQ(cross->m_points[9], eng::Vec2(1.f, -120.f));
    EXPECT_EQ(cross->m_points[17], eng::Vec2(0.f, 120.f));
    // A coordinate that is not a number would go unnoticed in play, because comparisons with it
    // are false and such a point would never hit.
    for (const eng::Vec2& p : cross->m_points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(JumpModeSceneTest, ALowRowIsRecycledOnTop) {
    JumpModeScene* game = start(5);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->m_shapes.size(), 8u);
    // The reference keeps the shape alive after the layer drops it, so its parent can still be
    // checked.
    eng::Ref<ShapeNode> lowest = game->m_shapes.front();
    // Exactly half a screen below the bottom: not yet.
    game->m_world->setPositionY(-H);
    // The first row is at 568, so with the world at -1136 it lies at -568 on the screen, exactly
    // half a screen under the lower edge. One more point down tips it over.
    game->updateShape();
    EXPECT_EQ(game->m_rowCount, 4);
    game->m_world->setPositionY(-H - 1.f);
    game->updateShape();
    EXPECT_EQ(game->m_rowCount, 5);
    ASSERT_EQ(game->m_shapes.size(), 8u);
    EXPECT_EQ(lowest->getParent(), nullptr);
    // With the old first row gone, the second, at 1136, is at the front. The new one is the fifth
    // and goes to 5 * 568 = 2840.
    EXPECT_FLOAT_EQ(game->m_shapes.front()->getPositionY(), 1.0f * H);
    EXPECT_FLOAT_EQ(game->m_shapes.back()->getPositionY(), 2.5f * H);
    // One row a frame.
    game->m_world->setPositionY(-3.f * H);
    // Three rows are now low enough, those at 1136, 1704 and 2272, and still one call replaces a
    // single row.
    game->updateShape();
    EXPECT_EQ(game->m_rowCount, 6);
}

TEST_F(JumpModeSceneTest, TwoJumpersHopByTheHalfTheyAreTapped) {
    JumpModeScene* game = start(5);
    ASSERT_NE(game, nullptr);
    clearShapes(game);
    JumpRole* left = game->m_roles[0].get();
    JumpRole* right = game->m_roles[1].get();
    m_harness->touchDown(1, 0.3f * W, 0.5f * H);
    EXPECT_EQ(left->m_falling, 0);
    // m_falling is 0 straight after a tap and 1 for a jumper that was not tapped, so the tap on
    // the left half left this one alone.
    EXPECT_EQ(right->m_falling, 1);
    m_harness->touchUp(1, 0.3f * W, 0.5f * H);
    // Two fingers in one event move both.
    game->m_roles[0]->m_falling = 1;
    eng::Ref<eng::Touch> a(new eng::Touch(7, eng::Vec2(0.1f * W, 0.5f * H)));
    eng::Ref<eng::Touch> b(new eng::Touch(8, eng::Vec2(0.9f * W, 0.5f * H)));
    a->autorelease();
    b->autorelease();
    // Called directly because touchDown() sends one finger at a time, and this check needs two in
    // the same event.
    game->onTouchesBegan({a.get(), b.get()}, nullptr);
    EXPECT_EQ(left->m_falling, 0);
    EXPECT_EQ(right->m_falling, 0);
}

TEST_F(JumpModeSceneTest, ACoinAtATimeAndTheJumperTakesIt) {
    JumpModeScene* game = start(2);
    ASSERT_NE(game, nullptr);
    clearShapes(game);
    // The opening rows may have brought a coin or not. A circle brings one when none is out, so a
    // coin is in play either way.
    if (!game->m_coin) game->createShape(ShapeNode::Type::Circle, 0.5f * W, -80.f);
    ASSERT_NE(game->m_coin, nullptr);
    eng::Sprite* coin = game->m_coin;
    game->createShape(ShapeNode::Type::Triangle, 0.5f * W, -80.f);
    // A shape made while a coin is out leaves that coin as it is.
    EXPECT_EQ(game->m_coin, coin);
    clearShapes(game);
    tapAt(0.5f * W);
    JumpRole* role = game->m_roles.front().get();
    // Standing still in the air for the next frame's step.
    role->m_falling = 1;
    // With the time at 0 and the start height at the present one, the next frame hardly moves the
    // jumper, so a coin 19 points to the side is still within reach.
    role->m_time = 0.f;
    role->m_baseY = role->getPositionY();
    coin->setPosition(role->getPosition() + eng::Vec2(19.f, 0.f));
    const int coins = state()->m_gameCoins;
    m_harness->frame();
    EXPECT_EQ(game->m_coin, nullptr);
    EXPECT_EQ(state()->m_gameCoins, coins + 1);
    EXPECT_EQ(audio()->countEffect("COIN.mp3"), 1);
    game->createShape(ShapeNode::Type::Circle, 0.5f * W, -80.f);
    ASSERT_NE(game->m_coin, nullptr);
    // Once the coin is taken a new one can come, in the middle of the new circle.
    EXPECT_EQ(game->m_coin->getPosition(), game->m_shapes.back()->getPosition());
}

TEST_F(JumpModeSceneTest, TouchingAShapeCrashesAndTheRunFrameTakesOver) {
    JumpModeScene* game = start(2);
    ASSERT_NE(game, nullptr);
    tapAt(0.5f * W);
    // Set by hand, as the offer to go on depends on the score reached.
    game->m_score = 12;
    shapeOnJumper(game, game->m_shapes.front().get(), game->m_roles.front().get());
    m_harness->frame();
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    EXPECT_TRUE(game->m_isDeathPending);
    const float y = game->m_roles.front()->getPositionY();
    // The game stands still after a crash, and within 0.85 seconds the offer has appeared.
    m_harness->advance(0.85);
    // Everything stood still; then the offer for 12.
    EXPECT_FLOAT_EQ(game->m_roles.front()->getPositionY(), y);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    ASSERT_EQ(childrenOf<ResurrectionUI>(game).size(), 1u);
    EXPECT_EQ(game->m_resurrectionCount, 1);
}

TEST_F(JumpModeSceneTest, TheGraceLetsAJumperLieBelowTheScreenThenItCrashes) {
    JumpModeScene* game = start(5);
    ASSERT_NE(game, nullptr);
    tapAt(0.25f * W);
    game->m_score = 12;
    // Scrolled up: the floor is below the screen and the left jumper falls out.
    game->m_world->setPositionY(-500.f);
    JumpRole* right = game->m_roles[1].get();
    // On the screen this jumper is at 560 - 500 = 60, above the lower edge. The floor, at 124.96,
    // is now at about -375, so the left jumper alone causes the crash.
    right->setPositionY(560.f);
    right->m_baseY = 560.f;
    right->m_time = 0.f;
    m_harness->frame();
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    m_harness->advance(0.85);
    auto offers = childrenOf<ResurrectionUI>(game);
    ASSERT_EQ(offers.size(), 1u);
    // Accepts the offer as a finished video would.
    offers[0]->videoCompleted(nullptr);
    m_harness->advance(3.05);
    EXPECT_TRUE(game->m_isResurrecting);
    EXPECT_TRUE(game->m_isBlinkStarted);
    // The left jumper lies below the screen, the right one still moves.
    const float rightY = right->getPositionY();
    m_harness->advance(1.0);
    // The left jumper is still below the screen, the same state that crashed before, so the
    // unchanged count shows the grace at work.
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    EXPECT_NE(right->getPositionY(), rightY);
    // Once the grace is over, the next frame crashes: no second offer for
    // no progress, the result screen.
    m_harness->advance(2.0);
    // The grace is still on 3.05 seconds after the offer was accepted and over by 6.05.
    EXPECT_FALSE(game->m_isResurrecting);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 2);
    m_harness->advance(0.85);
    EXPECT_NE(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
    // The count goes up at the second crash as well, although that one leads to the result screen
    // and not to an offer.
    EXPECT_EQ(game->m_resurrectionCount, 2);
}
