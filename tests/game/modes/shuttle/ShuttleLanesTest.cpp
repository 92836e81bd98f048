// The Shuttle scene with its stacked lanes (difficulties 3 to 5): geometry
// and categories, taps per lane, the hero's fixed-step motion, the scroll,
// the sweep, coins, the crash through the physics world and its hand-off.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "game/core/GameModeConfig.h"
#include "game/run/GameOverLayer.h"
#include "tests/game/modes/shuttle/ShuttleTestEnv.h"

namespace {

// Drives whole lane scenes through the test harness and reads the game's fields after chosen
// frames. A test starts a course, fetches a lane layer by its number, counted from 1 at the
// bottom, and lets simulated time pass at 60 frames a second. Touches set a hero's speed, the next
// frames move it, and contacts in the physics world end the run. Checks sit between touches and
// frames on purpose, so moving one changes the numbers expected after it. Tests that need a long
// run set m_isResurrecting first, which keeps a crash from ending it.
class ShuttleLanesTest : public ShuttleTestEnv {
protected:
    void tapAt(float y) { m_harness->tap(300.f, y); }
    float laneMid(ShuttleSonLayer* l) const { return l->laneBottom() + l->laneHeight() / 2.f; }
};

} // namespace

TEST_F(ShuttleLanesTest, FactoryBuildsAPhysicsSceneWithoutGravity) {
    // The factory reads the difficulty from the shared state, so it has to be set before the scene
    // is built; here 4 means four lanes.
    state()->m_curDifficulty = 4;
    eng::Scene* scene = GameModeConfig::getCurModeScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getPhysicsWorld(), nullptr);
    // Obstacle bodies are dynamic, so any gravity in the world would pull them out of their
    // places; the heroes' fall is stepped by the lanes themselves.
    EXPECT_EQ(scene->getPhysicsWorld()->getGravity(), eng::Vec2(0.f, 0.f));
    m_harness->runScene(scene);
    ShuttleModeScene* game = findLayer<ShuttleModeScene>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_count, 4);
    EXPECT_TRUE(game->m_hasPauseButton);
}

TEST_F(ShuttleLanesTest, LanesStackCentredWithTheirCategories) {
    struct Case {
        int lanes;
        float bottom;
    };
    // Both stacks are centred on y 568: 312.4 + 1.5 * 170.4 and 142 + 2.5 * 170.4. Two lanes more
    // lower the bottom by one lane height.
    for (const Case& c : {Case{3, 312.4f}, Case{5, 142.f}}) {
        SCOPED_TRACE(c.lanes);
        ShuttleModeScene* game = startShuttle(c.lanes);
        ASSERT_NE(game, nullptr);
        EXPECT_NEAR(game->m_bottom, c.bottom, 1e-3f);
        EXPECT_NEAR(game->m_laneHeight, kFh, 1e-3f);
        // Categories repeat after three lanes, so lanes 1 and 4 share 16 and lanes 2 and 5 share
        // 256.
        const int categories[5] = {16, 256, 4096, 16, 256};
        for (int k = 1; k <= c.lanes; ++k) {
            ShuttleSonLayer* l = lane(game, k);
            ASSERT_NE(l, nullptr) << k;
            EXPECT_EQ(game->m_clippers[static_cast<size_t>(k - 1)]->getTag(), k);
            EXPECT_NEAR(l->laneBottom(), c.bottom + kFh * static_cast<float>(k - 1), 1e-3f);
            EXPECT_EQ(l->m_bitMask, categories[k - 1]);
            ASSERT_NE(l->m_hero, nullptr);
            EXPECT_EQ(l->m_hero->getTag(), -100);
            EXPECT_FLOAT_EQ(l->m_hero->getPositionX(), 97.f);   // a seventh of the width
            EXPECT_EQ(l->m_hero->getPhysicsBody()->getCategoryBitmask(), categories[k - 1]);
            EXPECT_EQ(l->m_hero->getPhysicsBody()->getGroup(), 2);
        }
        // With three lanes this asks for lane 4 and expects none. With five it asks for lane 5
        // again, which exists, so both sides are false.
        EXPECT_EQ(lane(game, c.lanes + 1 > 5 ? 5 : c.lanes + 1) == nullptr, c.lanes < 5);
        // The first pieces start half a screen apart, four times stretched.
        m_harness->frame();
        ShuttleSonLayer* l1 = lane(game, 1);
        ShuttleSonLayer* l2 = lane(game, 2);
        ASSERT_NE(l1->m_map, nullptr);
        ASSERT_NE(l2->m_map, nullptr);
        EXPECT_NEAR(l2->m_map->getPositionX() - l1->m_map->getPositionX(), 340.f, 1e-2f);
    }
}

TEST_F(ShuttleLanesTest, ATapMovesOnlyTheHeroOfItsLane) {
    ShuttleModeScene* game = startShuttle(3);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;   // nothing ends the run here
    ShuttleSonLayer* l1 = lane(game, 1);
    ShuttleSonLayer* l2 = lane(game, 2);
    ShuttleSonLayer* l3 = lane(game, 3);
    m_harness->advance(1.0);   // everyone rests on its floor
    for (ShuttleSonLayer* l : {l1, l2, l3}) EXPECT_FLOAT_EQ(l->m_speedY, 0.f);

    m_harness->touchDown(1, 300.f, laneMid(l2));
    // No frame passes between the touches and the checks, so the speed is read before a step takes
    // 0.3 off it.
    m_harness->touchUp(1, 300.f, laneMid(l2));
    EXPECT_FLOAT_EQ(l2->m_speedY, 4.5f);
    EXPECT_FLOAT_EQ(l1->m_speedY, 0.f);
    EXPECT_FLOAT_EQ(l3->m_speedY, 0.f);
    // A second tap in the same frame adds to the rise.
    m_harness->touchDown(1, 300.f, laneMid(l2));
    m_harness->touchUp(1, 300.f, laneMid(l2));
    EXPECT_FLOAT_EQ(l2->m_speedY, 9.f);
    // Counted here so that the taps outside the lanes can be shown to play no note either.
    const int notes = static_cast<int>(audio()->effectsPlayed().size());
    // Below the lowest lane and above the top one: nobody moves.
    m_harness->advance(2.0);
    // A speed of 9 is used up after 30 frames and the fall takes about as long, so the 120 frames
    // just passed have brought the hero back to rest.
    for (float y : {game->m_bottom - 5.f, game->m_bottom + 3.f * kFh + 5.f}) tapAt(y);
    for (ShuttleSonLayer* l : {l1, l2, l3}) EXPECT_FLOAT_EQ(l->m_speedY, 0.f);
    EXPECT_EQ(static_cast<int>(audio()->effectsPlayed().size()), notes);
}

TEST_F(ShuttleLanesTest, HeroRisesAndFallsByFixedStepsBetweenFloorAndCeiling) {
    ShuttleModeScene* game = startShuttle(3);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    ShuttleSonLayer* l = lane(game, 2);
    eng::Sprite* hero = l->m_hero;
    // The distance from the hero's centre to its edge, which makes it half of kHeroH tall on the
    // screen.
    const float half = kHeroH * 0.25f;
    // 12.411 is 21 map units at 0.591, the top of a floor strip whose middle lies at 10.5.
    const float floorY = l->laneBottom() + 12.411f + half;
    m_harness->advance(1.0);
    EXPECT_NEAR(hero->getPositionY(), floorY, 1e-3f);

    // One tap: 4.5 up in its frame, then 0.3 less each frame.
    m_harness->touchDown(1, 300.f, laneMid(l));
    m_harness->touchUp(1, 300.f, laneMid(l));
    float expected = floorY;
    float speed = 4.5f;
    for (int f = 0; f < 10; ++f) {
        m_harness->frame();
        // The position takes the old speed before the speed drops: 4.5, then 8.7, then 12.6 above
        // the floor. After ten frames the hero is 31.5 up with a speed of 1.5.
        expected += speed;
        EXPECT_NEAR(hero->getPositionY(), expected, 1e-3f) << f;
        speed -= 0.3f;
    }
    // A falling hero's speed is set to 0 before a tap adds to it.
    m_harness->advance(0.3);
    // Another 18 frames bring the speed from 1.5 to -3.9 with the hero still 12.6 above the floor.
    // Without the reset the tap would leave 0.6 instead of 4.5.
    ASSERT_LT(l->m_speedY, 0.f);
    m_harness->touchDown(1, 300.f, laneMid(l));
    EXPECT_FLOAT_EQ(l->m_speedY, 4.5f);
    m_harness->touchUp(1, 300.f, laneMid(l));

    // Pressed against the ceiling it stops there with no speed, then falls.
    l->m_speedY = 400.f;
    m_harness->frame();
    EXPECT_NEAR(hero->getPositionY(), l->laneBottom() + l->laneHeight() - half, 1e-3f);
    EXPECT_FLOAT_EQ(l->m_speedY, 0.f);
    // Two frames are needed: the first still adds a speed of 0 and lowers it to -0.3, and the
    // second moves the hero down.
    m_harness->frame();
    m_harness->frame();
    EXPECT_LT(hero->getPositionY(), l->laneBottom() + l->laneHeight() - half);
}

TEST_F(ShuttleLanesTest, PiecesScrollAtHalfAScreenASecondAndChain) {
    ShuttleModeScene* game = startShuttle(3);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    ShuttleSonLayer* l = lane(game, 1);
    m_harness->frame();
    ASSERT_NE(l->m_map, nullptr);
    const float x0 = l->m_map->getPositionX();
    m_harness->advance(1.0);
    EXPECT_NEAR(l->m_map->getPositionX(), x0 - 340.f, 1.f);
    eng::Node* first = l->m_map;
    // Holds the piece after the scene lets go of it, so that its parent can still be read at the
    // end.
    eng::Ref<eng::Node> keep(first);
    // Once three plain pieces' length has passed, the next piece follows on.
    m_harness->advance((x0 - 340.f + 2872.26f) / 340.f + 0.4);
    // At the hand-over the old piece stands at -2872.26, with its end at 957.42, still right of
    // the 680 wide screen. The new piece joins there, before a hole could show.
    ASSERT_NE(l->m_map, first);
    // The distance is four plain lengths of 957.42; the tolerance of 6 covers one frame of scroll,
    // 340 / 60 or about 5.67.
    EXPECT_NEAR(l->m_map->getPositionX() - first->getPositionX(), 3829.68f, 6.f);
    EXPECT_NE(first->getParent(), nullptr);
    // With the 0.4 s margin above this makes 3 s, or 1020 units since the hand-over, more than the
    // 957.42 the old piece needed to leave on the left.
    m_harness->advance(2.6);
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(ShuttleLanesTest, AnObstacleEndsTheRunOnceEvenWhenTwoMeetTheHero) {
    ShuttleModeScene* game = startShuttle(3);
    ASSERT_NE(game, nullptr);
    ShuttleSonLayer* l = lane(game, 2);
    m_harness->advance(0.5);
    // Kept below the ten seconds from which a revive is offered.
    game->m_time = 4.f;
    obstacleOnHero(l->m_hero, l->m_bitMask);
    obstacleOnHero(l->m_hero, l->m_bitMask);
    m_harness->frame();
    m_harness->frame();
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    EXPECT_TRUE(game->m_isDeathPending);
    // The whole scene stands still, the clock too.
    const float at = game->m_time;
    const float y = l->m_hero->getPositionY();
    // The end is delayed: nothing may show after this half second, and the result screen must be
    // there 0.35 s later.
    m_harness->advance(0.5);
    EXPECT_FLOAT_EQ(game->m_time, at);
    EXPECT_FLOAT_EQ(l->m_hero->getPositionY(), y);
    EXPECT_EQ(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
    m_harness->advance(0.35);
    // Under ten seconds: no offer, the result screen.
    EXPECT_EQ(game->m_resurrectionCount, 1);
    EXPECT_NE(dynamic_cast<GameOverLayer*>(game->getChildByTag(BaseGameLayer::kTagResultScreen)), nullptr);
    EXPECT_TRUE(childrenOf<ResurrectionUI>(game).empty());
}

TEST_F(ShuttleLanesTest, ALongRunIsOfferedARevive) {
    ShuttleModeScene* game = startShuttle(4);
    ASSERT_NE(game, nullptr);
    ShuttleSonLayer* l = lane(game, 3);
    m_harness->advance(0.2);
    game->m_time = 12.5f;
    obstacleOnHero(l->m_hero, l->m_bitMask);
    // Long enough to cover the same delay between the crash and what follows it.
    m_harness->advance(0.9);
    ASSERT_EQ(childrenOf<ResurrectionUI>(game).size(), 1u);
    EXPECT_EQ(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
}

TEST_F(ShuttleLanesTest, ObstaclesOfOtherCategoriesAndProtectedHeroesPassHarmlessly) {
    ShuttleModeScene* game = startShuttle(3);
    ASSERT_NE(game, nullptr);
    ShuttleSonLayer* l = lane(game, 1);
    m_harness->advance(0.2);
    // Lane 1 has category 16, which shares no bit with 256, so the overlap makes no contact.
    obstacleOnHero(l->m_hero, 256);   // a lane-2 obstacle
    m_harness->advance(0.2);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);
    game->m_isResurrecting = true;
    obstacleOnHero(l->m_hero, l->m_bitMask);
    m_harness->advance(0.2);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);
    EXPECT_FALSE(game->m_isDeathPending);
}

TEST_F(ShuttleLanesTest, TheSweepWaitsTwentyFramesThenDropsWhatLeft) {
    ShuttleModeScene* game = startShuttle(3);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    // An obstacle that lost its piece and one far left of the screen.
    eng::Ref<ObstructSprite> orphan(map()->createSquare(0.0, eng::Size(10.f, 10.f), eng::Vec2(0.f, 0.f)));
    map()->m_obstructs.emplace_back(orphan.get());
    // Category 4096 belongs to lane 3, so this obstacle cannot meet the hero of lane 1 while it
    // waits for the sweep.
    eng::Ref<ObstructSprite> gone(obstacleOnHero(lane(game, 1)->m_hero, 4096));
    gone->setPositionX(-40.f);
    while (game->m_frame < 20) {
        m_harness->frame();
        // Checked up to and including frame 20; the single frame after the loop is the first that
        // may sweep.
        ASSERT_EQ(std::count(map()->m_obstructs.begin(), map()->m_obstructs.end(), orphan), 1);
    }
    m_harness->frame();
    EXPECT_EQ(std::count(map()->m_obstructs.begin(), map()->m_obstructs.end(), orphan), 0);
    EXPECT_EQ(gone->getParent(), nullptr);
    EXPECT_EQ(map()->m_obstructs.size(), map()->m_obstructBodies.size());
}

TEST_F(ShuttleLanesTest, SecondsShowThreeDecimals) {
    ShuttleModeScene* game = startShuttle(3);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    ASSERT_NE(game->m_label, nullptr);
    EXPECT_EQ(game->m_label->getAnchorPoint(), eng::Vec2(1.f, 1.f));
    game->m_time = 0.f;
    // 90 frames of 1/60 s make 1.5 s, shown with all three decimals.
    m_harness->frames(90);
    EXPECT_EQ(game->m_label->getString(), "1.500''");
}

TEST_F(ShuttleLanesTest, CoinsOnlyWhenSwitchedOnAndAtMostThreeALane) {
    store()->setBoolForKey(kKeyShowCoinsInGame, false);
    ShuttleModeScene* game = startShuttle(3);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    ShuttleSonLayer* l = lane(game, 1);
    for (int i = 0; i < 40; ++i) l->addCoins(0.f);
    EXPECT_TRUE(l->m_coins.empty());
    store()->setBoolForKey(kKeyShowCoinsInGame, true);
    // Far more calls than a lane has room for, so exactly three shows both that coins appear and
    // that they stop.
    for (int i = 0; i < 80; ++i) l->addCoins(0.f);
    EXPECT_EQ(l->m_coins.size(), 3u);
    // One on the hero is collected.
    eng::Sprite* coin = l->m_coins[0].get();
    // A running action could carry the coin off the hero before the frame looks for a hit.
    coin->stopAllActions();
    coin->setPosition(l->m_hero->getPosition());
    const int before = state()->m_gameCoins;
    m_harness->frame();
    EXPECT_EQ(state()->m_gameCoins, before + 1);
    EXPECT_EQ(l->m_coins.size(), 2u);
    EXPECT_EQ(audio()->countEffect("COIN.mp3"), 1);
}

TEST_F(ShuttleLanesTest, LeavingTheSceneEmptiesTheRegistry) {
    ShuttleModeScene* game = startShuttle(5);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    m_harness->advance(0.1);
    // Without this check an empty registry at the end would prove nothing.
    ASSERT_FALSE(map()->m_obstructs.empty());
    m_harness->runScene(eng::Scene::create());
    m_harness->frame();
    EXPECT_TRUE(map()->m_obstructs.empty());
    EXPECT_TRUE(map()->m_obstructBodies.empty());
}
