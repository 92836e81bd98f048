// The Shuttle versus (difficulty 6): two courses face to face, each with its
// own touch area and time; the first crash freezes that half, the second
// ends the run with the longer time.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "game/core/GameModeConfig.h"
#include "game/run/GameOverLayer.h"
#include "game/run/GamePause.h"
#include "tests/game/modes/shuttle/ShuttleTestEnv.h"

namespace {

// Starts a two-player run and crashes a chosen player on demand, so the tests can follow one crash
// and then the other. Each test calls startVersus, stops if it returns null, and takes the player
// layers it needs from the scene. A crash shows in that player's own state and in the static
// doubleOverCount, which both players share. The count is 1 while one player is still running and
// back at 0 once both have crashed, when the scene takes over the run's time.
class ShuttleVersusTest : public ShuttleTestEnv {
protected:
    static constexpr float kB = 113.6f;   // (568 - 2 x 170.4) / 2

    ShuttleModeScene* startVersus() {
        ShuttleModeScene* game = startShuttle(6);
        if (!game) return nullptr;
        m_harness->advance(0.15);
        return game;
    }
    // Uses the player's own mask and post mode, so the crash belongs to that half. The obstacle
    // joins the physics world only at the next step, hence two frames before the caller checks
    // anything.
    void crash(ShuttleDoubleLayer* player) {
        obstacleOnHero(player->m_hero, player->m_heroMask, player->m_postMode);
        m_harness->frames(2);
    }
};

} // namespace

TEST_F(ShuttleVersusTest, TwoCoursesFaceToFace) {
    EXPECT_EQ(GameModeConfig::getGameHardChooseTitle(ShuttleModeScene::kModeId, 6), CfgMgr::getInstance()->getValue("2 PLAYER"));
    ShuttleModeScene* game = startVersus();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_label, nullptr);   // each player keeps its own time
    ShuttleDoubleLayer* p1 = game->m_firstLayer;
    ShuttleDoubleLayer* p2 = game->m_secondLayer;
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p1->m_postMode, 1);
    EXPECT_EQ(p2->m_postMode, 2);
    EXPECT_FLOAT_EQ(p2->getRotation(), 180.f);
    for (ShuttleDoubleLayer* p : {p1, p2}) {
        EXPECT_NEAR(p->m_bottom, kB, 1e-3f);
        ASSERT_NE(p->m_hero, nullptr);
        ASSERT_NE(p->m_label, nullptr);
        // The position is local to each layer. Player 2's layer is turned by 180 degrees, so its
        // label shows at (680 - 672, 1136 - 568) = (8, 568), by the left edge.
        EXPECT_EQ(p->m_label->getPosition(), eng::Vec2(672.f, 568.f));
    }
    // Player 2's local point (x, y) shows at (W - x, H - y).
    EXPECT_NEAR(world(p2->m_hero).x, kW - 170.f, 1e-3f);
    EXPECT_LT(world(p1->m_hero).y, kH * 0.4f);
    EXPECT_GT(world(p2->m_hero).y, kH * 0.6f);
    // Every map object knows its player.
    for (const auto& o : map()->m_obstructs) EXPECT_TRUE(o->getPostMode() == 1 || o->getPostMode() == 2);
    // The loop over the obstacles also passes on an empty list, so this count makes sure that
    // player 2 really has ground.
    int second = 0;
    for (const auto& g : map()->m_grounds) second += g->getPostMode() == 2 ? 1 : 0;
    EXPECT_GT(second, 0);
    // A versus run counts two courses.
    EXPECT_EQ(store()->getIntegerForKey(ShuttleDoubleLayer::kTipsCountKey, 0), 2);
}

TEST_F(ShuttleVersusTest, EachPlayerTapsInItsOwnPart) {
    ShuttleModeScene* game = startVersus();
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    ShuttleDoubleLayer* p1 = game->m_firstLayer;
    ShuttleDoubleLayer* p2 = game->m_secondLayer;
    struct Case {
        float y;
        bool first, second;
    };
    // 454 lies just below 0.4 x 1136 = 454.4 and 680 just below 0.6 x 1136 = 681.6. The strip
    // between the two parts must answer to neither player.
    for (const Case& c : {Case{100.f, true, false}, Case{454.f, true, false}, Case{568.f, false, false},
                          Case{680.f, false, false}, Case{690.f, false, true}, Case{1036.f, false, true}}) {
        SCOPED_TRACE(c.y);
        // Reset for each case, or the 4.5 left by an earlier tap would pass for a new one.
        p1->m_speedY = p2->m_speedY = -1.f;
        m_harness->touchDown(1, 340.f, c.y);
        m_harness->touchUp(1, 340.f, c.y);
        EXPECT_EQ(p1->m_speedY == 4.5f, c.first);
        EXPECT_EQ(p2->m_speedY == 4.5f, c.second);
    }
}

TEST_F(ShuttleVersusTest, TheRunEndsAtTheSecondCrashWithTheLongerTime) {
    ShuttleModeScene* game = startVersus();
    ASSERT_NE(game, nullptr);
    ShuttleDoubleLayer* p1 = game->m_firstLayer;
    ShuttleDoubleLayer* p2 = game->m_secondLayer;
    m_harness->advance(0.3);
    p1->m_time = 12.3f;
    crash(p1);
    EXPECT_EQ(ShuttleDoubleLayer::doubleOverCount, 1);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    // Player 1's half stands still, player 2's goes on.
    const float t1 = p1->m_time, t2 = p2->m_time;
    const float y1 = p1->m_hero->getPositionY();
    m_harness->advance(1.0);
    EXPECT_FLOAT_EQ(p1->m_time, t1);
    EXPECT_FLOAT_EQ(p1->m_hero->getPositionY(), y1);
    // The tolerance is a little over one frame, 1/60 = 0.0167 s.
    EXPECT_NEAR(p2->m_time, t2 + 1.f, 0.02f);
    EXPECT_EQ(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
    EXPECT_TRUE(childrenOf<ResurrectionUI>(game).empty());

    p2->m_time = 20.1f;
    crash(p2);
    // The second crash sets the shared count back to 0.
    EXPECT_EQ(ShuttleDoubleLayer::doubleOverCount, 0);
    EXPECT_FLOAT_EQ(game->m_time, p2->m_time);
    // Player 2's clock may take one more step before the contact: 20.1 + 0.0167 is still within
    // 0.02, and far from player 1's 12.3.
    EXPECT_NEAR(game->m_time, 20.1f, 0.02f);
    m_harness->advance(0.85);
    // Twenty seconds earn an offer, made with player 2's time.
    ASSERT_EQ(childrenOf<ResurrectionUI>(game).size(), 1u);
    // The offer counts as soon as it is shown, before anyone answers it.
    EXPECT_EQ(game->m_resurrectionCount, 1);
}

TEST_F(ShuttleVersusTest, TwoContactsOfOnePlayerCountOnce) {
    ShuttleModeScene* game = startVersus();
    ASSERT_NE(game, nullptr);
    ShuttleDoubleLayer* p1 = game->m_firstLayer;
    m_harness->advance(0.3);
    // If both contacts counted, the shared count would pass through 2 and the run would end with
    // player 2 still going.
    obstacleOnHero(p1->m_hero, p1->m_heroMask, 1);
    obstacleOnHero(p1->m_hero, p1->m_heroMask, 1);
    m_harness->frames(2);
    EXPECT_EQ(ShuttleDoubleLayer::doubleOverCount, 1);
    // Longer than the 0.85 s in which an offer appears after a real second crash.
    m_harness->advance(1.0);
    EXPECT_EQ(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
    EXPECT_TRUE(childrenOf<ResurrectionUI>(game).empty());
}

TEST_F(ShuttleVersusTest, ThePauseMenuDoesNotReviveACrashedPlayer) {
    ShuttleModeScene* game = startVersus();
    ASSERT_NE(game, nullptr);
    ShuttleDoubleLayer* p1 = game->m_firstLayer;
    ShuttleDoubleLayer* p2 = game->m_secondLayer;
    m_harness->advance(0.3);
    crash(p1);
    const float t1 = p1->m_time;
    // Pause and continue: the countdown resumes the whole scene.
    game->pauseMenuCallback(nullptr, BaseGameLayer::TouchEventType::BEGAN);
    ASSERT_EQ(childrenOf<GamePause>(game).size(), 1u);
    eng::NotificationCenter::getInstance()->postNotification(kNotifyPauseBackGame);
    childrenOf<GamePause>(game)[0]->removeFromParent();
    m_harness->advance(3.5);
    EXPECT_FALSE(game->m_isPaused);
    const float t2 = p2->m_time;
    m_harness->advance(1.0);
    // Resuming may let the crashed player's clock take a single step, so one frame is allowed,
    // plus a margin for rounding.
    EXPECT_NEAR(p1->m_time, t1, 1.f / 60.f + 1e-4f);
    EXPECT_NEAR(p2->m_time, t2 + 1.f, 0.02f);
    EXPECT_TRUE(p1->m_isCrashed);
}

TEST_F(ShuttleVersusTest, AReviveSetsBothHalvesGoingAgain) {
    ShuttleModeScene* game = startVersus();
    ASSERT_NE(game, nullptr);
    ShuttleDoubleLayer* p1 = game->m_firstLayer;
    ShuttleDoubleLayer* p2 = game->m_secondLayer;
    m_harness->advance(0.3);
    crash(p1);
    // Makes player 2's time the longer one, as player 1 crashed within the first second.
    p2->m_time = 15.f;
    crash(p2);
    m_harness->advance(0.85);
    auto offers = childrenOf<ResurrectionUI>(game);
    ASSERT_EQ(offers.size(), 1u);
    offers[0]->videoCompleted(nullptr);
    m_harness->advance(3.2);
    ASSERT_FALSE(game->m_isPaused);
    EXPECT_TRUE(game->m_isBlinkStarted);
    // Read after the countdown, so that only the second of play that follows is measured.
    const float t1 = p1->m_time, t2 = p2->m_time;
    const float x1 = p1->m_mapNodes[0]->getPositionX();
    m_harness->advance(1.0);
    EXPECT_NEAR(p1->m_time, t1 + 1.f, 0.02f);
    EXPECT_NEAR(p2->m_time, t2 + 1.f, 0.02f);
    // The course moves 136 points a second, about 2.27 a frame, so a tolerance of 1 does not let
    // even one lost frame pass.
    EXPECT_NEAR(p1->m_mapNodes[0]->getPositionX(), x1 - 136.f, 1.f);
    EXPECT_FALSE(p1->m_isCrashed);
    EXPECT_FALSE(p2->m_isCrashed);
}
