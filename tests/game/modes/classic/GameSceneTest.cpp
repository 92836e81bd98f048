// The classic lane runner played headless: lanes and rows, the jump cascade,
// probes against blocks, crashes, coins, the score clock and the reverse run.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "game/core/GameModeConfig.h"
#include "game/run/LaneRules.h"
#include "tests/game/run/RunTestEnv.h"

namespace {

// Fixture for the lane runner tests. A test sets the store and the state first, then builds the
// scene, which reads them while it is set up, and after that drives it by touches, by frames or by
// calling one of its steps directly. In a row of heroes the last element is the front one, so
// back() is the hero that jumps first and row[0] the one that jumps last.
class GameSceneTest : public RunTestEnv {
protected:
    // Runs whole frames of `dt` seconds straight on the Director.
    void step(float dt, int count = 1) {
        // The harness runs frames of 1/60 s; here the test picks dt, so that a moment such as 0.36
        // s falls exactly on a frame (18 x 0.02 s, but 21.6 frames at 60 a second).
        for (int i = 0; i < count; ++i) eng::Director::getInstance()->mainLoop(dt);
    }
    // Lifts every block out of play.
    static void clearBlocks(GameScene* game) {
        for (auto& row : game->m_blockRows) {
            // Detach before the row is cleared: the row is what leads to the nodes, and once it is
            // empty they would still hang in the scene with nothing here to find them by. The rows
            // themselves stay, so lane indexes remain valid.
            for (auto& block : row) block->removeFromParent();
            row.clear();
        }
    }
    static eng::SpriteFrame* frame(const char* name) {
        return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    // A hero's position is its centre, so the feet lie half its height lower. Lane lines are
    // compared with the feet, not with the position.
    static float feet(eng::Sprite* hero) { return hero->getPositionY() - hero->getContentSize().height / 2.f; }
};

} // namespace

TEST_F(GameSceneTest, FactoryBuildsTheClassicMode) {
    state()->m_curDifficulty = 4;
    // Goes through the mode factory rather than startClassic, so this also covers the choice of
    // the scene by mode. The difficulty has to be set before, since it becomes the number of
    // lanes.
    eng::Scene* scene = GameModeConfig::getCurModeScene();
    ASSERT_NE(scene, nullptr);
    m_harness->runScene(scene);
    GameScene* game = findLayer<GameScene>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_laneCount, 4);
    EXPECT_TRUE(game->m_hasPauseButton);
}

TEST_F(GameSceneTest, LanesAndRowsOfHeroes) {
    store()->setIntegerForKey(kKeyClassicRowHeroCount, 3);
    store()->setIntegerForKey(kKeyUserLikeHero, 7);
    GameScene* game = startClassic(5);
    ASSERT_NE(game, nullptr);
    // On a field 1136 high the lowest line is 0.15 x 1136 = 170.4 and the fifth 0.79 x 1136 =
    // 897.44. The array has one entry more than there are lanes: the top edge of the field, which
    // closes the last lane.
    EXPECT_NEAR(game->m_laneY[0], 170.4f, 0.01f);
    EXPECT_NEAR(game->m_laneY[4], 897.44f, 0.01f);
    EXPECT_FLOAT_EQ(game->m_laneY[5], 1136.f);
    for (int i = 0; i < 5; ++i) {
        const auto& row = game->m_heroRows[static_cast<size_t>(i)];
        ASSERT_EQ(row.size(), 3u);
        // Hero 7 stands closer together; three or more heroes leave a margin of 0.7 w.
        for (int k = 0; k < 3; ++k) {
            // With w as the hero width the three stand at 0.7 w, 1.5 w and 2.3 w, rear to front.
            EXPECT_FLOAT_EQ(row[static_cast<size_t>(k)]->getPositionX(), 0.7f * kHeroW + 0.8f * kHeroW * k);
            EXPECT_FLOAT_EQ(feet(row[static_cast<size_t>(k)].get()), game->m_laneY[static_cast<size_t>(i)]);
            EXPECT_EQ(row[static_cast<size_t>(k)]->getTag(), LaneRules::kTagStanding);
        }
        // The stored hero number counts from 0 and the picture names from 1, so hero 7 shows
        // role8.
        EXPECT_TRUE(row[0]->isFrameDisplayed(frame("role8_00.png")));
    }
}

TEST_F(GameSceneTest, ShortMixedLineUpFallsBackToTheChosenHero) {
    store()->setIntegerForKey(kKeyUserLikeHero, 5);
    store()->setBoolForKey(kKeyUserLikeHeroMix, true);
    // The line-up counts heroes from 1 while laneHero and the stored choice count from 0: entries
    // 3 and 9 become 2 and 8, but the chosen 5 stays 5 and shows role6. Lanes 2 and 3 have no
    // entry and take the chosen hero.
    state()->m_mixHeroList = {3, 9};
    GameScene* game = startClassic(4);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->laneHero(0), 2);
    EXPECT_EQ(game->laneHero(1), 8);
    EXPECT_EQ(game->laneHero(2), 5);
    EXPECT_EQ(game->laneHero(3), 5);
    const char* shown[4] = {"role3_00.png", "role9_00.png", "role6_00.png", "role6_00.png"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(game->m_heroRows[static_cast<size_t>(i)].size(), 1u);
        EXPECT_TRUE(game->m_heroRows[static_cast<size_t>(i)][0]->isFrameDisplayed(frame(shown[i]))) << i;
    }
    // Jumps and probes in the lanes past the line-up use the chosen hero.
    game->m_isResurrecting = true;
    ASSERT_TRUE(game->touchInHeroIndex(3));
    // The call leaves the hero of the tapped lane in m_heroIndex. Asking for lane 3 and then lane
    // 1 shows that it is set anew for each jump, not kept from the last one.
    EXPECT_EQ(game->m_heroIndex, 5);
    ASSERT_TRUE(game->touchInHeroIndex(1));
    EXPECT_EQ(game->m_heroIndex, 8);
}

TEST_F(GameSceneTest, RowJumpsFrontFirstInACascade) {
    struct Case {
        int lanes;
        float height;
    };
    for (const Case& c : {Case{3, 3.f * kHeroH}, Case{5, 2.25f * kHeroH}}) {
        SCOPED_TRACE(c.lanes);
        store()->setIntegerForKey(kKeyClassicRowHeroCount, 3);
        GameScene* game = startClassic(c.lanes);
        ASSERT_NE(game, nullptr);
        game->m_isResurrecting = true;   // no crash gets in the way
        const auto row = game->m_heroRows[1];
        ASSERT_EQ(row.size(), 3u);
        const float line = game->m_laneY[1];
        const eng::Rect band = game->lanes().laneBand(1);
        // Compared as a difference, so the second pass of the loop does not depend on what the
        // first one played. The sound number is the lane index plus one: lane 1 plays 2.mp3.
        const int sounds = audio()->countEffect("2.mp3");
        m_harness->touchDown(1, band.getMidX(), band.getMidY());
        m_harness->touchUp(1, band.getMidX(), band.getMidY());
        EXPECT_EQ(row[2]->getTag(), LaneRules::kTagJumping);
        EXPECT_EQ(audio()->countEffect("2.mp3"), sounds + 1);

        // 20 ms frames: the front hero (last) peaks at 0.30 s, the middle
        // one at 0.36 s, the rear one at 0.42 s, each 3 h up (5 lanes: 2.25 h).
        std::array<float, 3> peak{};
        std::array<int, 3> peakFrame{};
        for (int f = 1; f <= 45; ++f) {
            step(0.02f);
            for (int k = 0; k < 3; ++k) {
                const float up = feet(row[static_cast<size_t>(k)].get()) - line;
                // The small margin keeps rounding noise from moving the recorded frame, so
                // peakFrame is the first frame at the top of the arc.
                if (up > peak[static_cast<size_t>(k)] + 1e-4f) {
                    peak[static_cast<size_t>(k)] = up;
                    peakFrame[static_cast<size_t>(k)] = f;
                }
            }
        }
        // Frame 15 x 0.02 s = 0.30 s. Each hero behind starts 0.06 s, or three frames, later,
        // which gives 18 and 21.
        EXPECT_EQ(peakFrame[2], 15);
        EXPECT_EQ(peakFrame[1], 18);
        EXPECT_EQ(peakFrame[0], 21);
        for (float p : peak) EXPECT_NEAR(p, c.height, 0.01f);
        // All back on the line and standing.
        for (const auto& hero : row) {
            EXPECT_NEAR(feet(hero.get()), line, 0.01f);
            EXPECT_EQ(hero->getTag(), LaneRules::kTagStanding);
        }
    }
}

TEST_F(GameSceneTest, ASecondTapWaitsForTheFrontHero) {
    // One hero a row: no second jump before the first has ended.
    GameScene* game = startClassic(3);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    ASSERT_TRUE(game->touchInHeroIndex(0));
    step(0.02f, 5);
    eng::Sprite* hero = game->m_heroRows[0].back().get();
    // Above this tolerance the front hero counts as still in the air, which is the condition that
    // makes the lane refuse a tap.
    EXPECT_GT(feet(hero) - game->m_laneY[0], LaneRules::kLandedTolerance);
    const eng::Rect band0 = game->lanes().laneBand(0);
    m_harness->touchDown(1, band0.getMidX(), band0.getMidY());
    m_harness->touchUp(1, band0.getMidX(), band0.getMidY());
    // The direct call and the tap together leave one sound, so the refused tap adds none.
    EXPECT_EQ(audio()->countEffect("1.mp3"), 1);
    EXPECT_FALSE(game->touchInHeroIndex(0));
    // Another lane is free to jump.
    const eng::Rect band2 = game->lanes().laneBand(2);
    m_harness->touchDown(2, band2.getMidX(), band2.getMidY());
    m_harness->touchUp(2, band2.getMidX(), band2.getMidY());
    EXPECT_EQ(audio()->countEffect("3.mp3"), 1);
    // With the 5 frames before, 36 frames or 0.72 s have been stepped since the jump, enough for
    // the hero to be back on its line.
    step(0.02f, 31);
    EXPECT_TRUE(game->touchInHeroIndex(0));
}

TEST_F(GameSceneTest, ALongRowJumpsAgainOnceItsFrontHeroIsDown) {
    store()->setIntegerForKey(kKeyClassicRowHeroCount, 3);
    GameScene* game = startClassic(2);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    ASSERT_TRUE(game->touchInHeroIndex(0));
    // 0.20 s in, the front hero is still on its way up, so the whole row refuses.
    step(0.02f, 10);
    EXPECT_FALSE(game->touchInHeroIndex(0));
    // At 0.72 s the front hero has landed while the rear one still falls.
    step(0.02f, 26);
    const auto& row = game->m_heroRows[0];
    EXPECT_GT(feet(row[0].get()) - game->m_laneY[0], 1.f);
    EXPECT_TRUE(game->touchInHeroIndex(0));
}

TEST_F(GameSceneTest, ProbesDecideAHitNotTheBoxes) {
    GameScene* game = startClassic(2);
    ASSERT_NE(game, nullptr);
    clearBlocks(game);
    eng::Sprite* hero = game->m_heroRows[0].back().get();
    const float line = game->m_laneY[0];
    // A block under a jumping hero: its box reaches into the hero's box
    // strip behind the back foot, and lies one point under the feet.
    hero->setPositionY(line + 60.f + kHeroH / 2.f);
    eng::Scale9Sprite* block = game->addBlock(hero->getPositionX() - 0.45f * kHeroW - 20.f, line, 0);
    ASSERT_NE(block, nullptr);
    block->setPreferredSize(eng::Size(40.f, 100.f));
    // The feet are at line + 60 and the block spans line to line + 100, so it stands 40 points
    // higher than the feet. Its right edge is 0.45 w behind the hero's centre, inside the box edge
    // at 0.5 w.
    block->setPosition(hero->getPositionX() - 0.45f * kHeroW - 20.f, line + 50.f);
    game->movingObjects();
    // movingObjects has just shifted the block by one step; put it back so that the overlap is the
    // one intended.
    block->setPositionX(hero->getPositionX() - 0.45f * kHeroW - 20.f);
    // Without this check the missing crash below could simply mean that the two were apart.
    EXPECT_TRUE(hero->getBoundingBox().intersectsRect(block->getBoundingBox()));
    game->checkHit();
    EXPECT_FALSE(game->m_isDeathPending);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);

    // Under the front foot, with its top one point below the feet: still clear.
    block->setPosition(hero->getPositionX(), line + 60.f - 1.f - 50.f);
    game->checkHit();
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);
    // Raised to the feet: a crash.
    block->setPositionY(line + 60.f - 50.f);
    game->checkHit();
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    EXPECT_TRUE(game->m_isDeathPending);
}

TEST_F(GameSceneTest, AnUntouchedRunCrashesAndHandsOffOnce) {
    GameScene* game = startClassic(2);
    ASSERT_NE(game, nullptr);
    int frames = 0;
    // The limit of 1800 frames, 30 s of play, lets a run without a crash fail at the check below
    // instead of looping forever.
    while (audio()->countEffect("crash.mp3") == 0 && frames < 60 * 30) {
        m_harness->frame();
        ++frames;
    }
    ASSERT_EQ(audio()->countEffect("crash.mp3"), 1);
    // Play stands still from the crash on.
    const double atCrash = game->m_useTime;
    EXPECT_NEAR(atCrash, frames / 60.0, 2.0 / 60.0);
    EXPECT_TRUE(game->m_isDeathPending);
    // The hand-off is bracketed: nothing yet at 0.70 s after the crash, done at 0.85 s.
    m_harness->advance(0.7);
    EXPECT_DOUBLE_EQ(game->m_useTime, atCrash);
    EXPECT_EQ(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
    EXPECT_TRUE(childrenOf<ResurrectionUI>(game).empty());
    m_harness->advance(0.15);
    // The count goes up at the hand-off whether or not an offer is shown, so it is 1 on both
    // branches below.
    EXPECT_EQ(game->m_resurrectionCount, 1);
    const bool offered = !childrenOf<ResurrectionUI>(game).empty();
    // A run of at least 10 s gets the offer to revive, a shorter one goes to the result screen. A
    // crash at 4 s, for example, has no offer and must have the result screen; exactly one of the
    // two may be there.
    EXPECT_EQ(offered, atCrash >= 10.0);
    EXPECT_EQ(game->getChildByTag(BaseGameLayer::kTagResultScreen) != nullptr, !offered);
    // More time must not bring a second crash or a second hand-off.
    m_harness->advance(2.0);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    EXPECT_EQ(game->m_resurrectionCount, 1);
}

TEST_F(GameSceneTest, NoPauseBetweenACrashAndItsHandOff) {
    GameScene* game = startClassic(3);
    ASSERT_NE(game, nullptr);
    clearBlocks(game);
    // Past the 10 s an offer needs, so the hand-off has to end in a ResurrectionUI.
    game->m_useTime = 15.0;
    blockOnFrontHero(game, 1);
    m_harness->frame();
    ASSERT_EQ(audio()->countEffect("crash.mp3"), 1);
    // Well inside the wait between crash and hand-off. A pause layer opened here would get in the
    // way of the pending hand-off.
    m_harness->advance(0.3);
    // Back from the background, and a tap on the pause button.
    postBackFromBackground();
    m_harness->tap(15.f + 20.f, 1136.f - 15.f - 20.f);
    EXPECT_TRUE(childrenOf<GamePause>(game).empty());
    EXPECT_FALSE(game->m_isPaused);
    // 0.9 s after the crash, just past the hand-off.
    m_harness->advance(0.6);
    ASSERT_EQ(childrenOf<ResurrectionUI>(game).size(), 1u);
    EXPECT_EQ(game->m_resurrectionCount, 1);
    m_harness->advance(3.0);
    EXPECT_EQ(childrenOf<ResurrectionUI>(game).size(), 1u);
    EXPECT_EQ(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
    EXPECT_EQ(game->m_resurrectionCount, 1);
}

TEST_F(GameSceneTest, ACrashWhileProtectedIsNoDeath) {
    GameScene* game = startClassic(2);
    ASSERT_NE(game, nullptr);
    clearBlocks(game);
    game->m_isResurrecting = true;
    blockOnFrontHero(game, 0);
    m_harness->advance(0.2);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);
    EXPECT_FALSE(game->m_isDeathPending);
    // Protection only turns off the hit: 12 frames make 0.2 s, and the clock has gone on through
    // them.
    EXPECT_GT(game->m_useTime, 0.15);
}

TEST_F(GameSceneTest, ScoreClockShowsThreeDecimals) {
    GameScene* game = startClassic(2);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    ASSERT_NE(game->m_scoreLabel, nullptr);
    EXPECT_EQ(game->m_scoreLabel->getAnchorPoint(), eng::Vec2(1.f, 1.f));
    // Starting the scene may already have run some frames. The clock is turned back into whole
    // frames, rounded because a sum of 1/60 steps can fall just short, and only the rest up to 60
    // is run.
    const int ran = static_cast<int>(std::lround(game->m_useTime * 60.0));
    m_harness->frames(60 - ran);
    EXPECT_EQ(game->m_scoreLabel->getString(), "1.000''");
}

TEST_F(GameSceneTest, BlocksMoveByFixedStepsAndLeaveAtTheEdge) {
    GameScene* game = startClassic(2);
    ASSERT_NE(game, nullptr);
    clearBlocks(game);
    eng::Scale9Sprite* block = game->addBlock(100.f, game->m_laneY[1], 1);
    ASSERT_NE(block, nullptr);
    const float w = block->getContentSize().width;
    game->movingObjects();
    // A step is 8.3 points a call and no time is passed in, so the speed of the blocks depends on
    // how often this is called.
    EXPECT_FLOAT_EQ(block->getPositionX(), 100.f - 8.3f);
    // The position is the centre, so the right edge is now 0.01 beyond the left side of the field.
    block->setPositionX(-w / 2.f - 0.01f);
    // The row and the scene both let go of the block in the next call; this reference keeps it
    // alive for the getParent check.
    eng::Ref<eng::Scale9Sprite> keep(block);
    EXPECT_TRUE(game->movingObjects());
    EXPECT_TRUE(game->m_blockRows[1].empty());
    EXPECT_EQ(block->getParent(), nullptr);
}

TEST_F(GameSceneTest, CoinsOneAtATime) {
    GameScene* game = startClassic(3);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    // Off: never a coin.
    store()->setBoolForKey(kKeyShowCoinsInGame, false);
    for (int i = 0; i < 50; ++i) game->addCoins(eng::Vec2(400.f, game->m_laneY[0]));
    EXPECT_EQ(game->m_coin, nullptr);
    // On: about every other block brings one, never two at a time.
    store()->setBoolForKey(kKeyShowCoinsInGame, true);
    // With about one chance in two for each call, 50 calls without a coin are practically
    // impossible, so the test does not depend on the random seed.
    for (int i = 0; i < 50; ++i) game->addCoins(eng::Vec2(400.f, game->m_laneY[0]));
    ASSERT_NE(game->m_coin, nullptr);
    // One sprite for each hero and one for the coin. A second coin would show up here even though
    // m_coin can only point to one.
    EXPECT_EQ(childrenOf<eng::Sprite>(game).size(), game->m_heroRows[0].size() * 3 + 1);
    EXPECT_FLOAT_EQ(game->m_coin->getPositionY(), game->m_laneY[0] + 20.f);

    // A hero running into it collects it.
    eng::Sprite* hero = game->m_heroRows[0].back().get();
    game->m_coin->setPosition(hero->getPosition());
    const int before = state()->m_gameCoins;
    // Collecting also empties m_coin, which frees the place for the next coin.
    game->checkConis();
    EXPECT_EQ(game->m_coin, nullptr);
    EXPECT_EQ(state()->m_gameCoins, before + 1);
    EXPECT_EQ(audio()->countEffect("COIN.mp3"), 1);
}

TEST_F(GameSceneTest, ReverseRunMirrorsTheField) {
    store()->setBoolForKey(kKeyReverseRun, true);
    store()->setIntegerForKey(kKeyUserLikeHero, 1);
    GameScene* game = startClassic(3);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->m_isReverseRun);
    eng::Sprite* hero = game->m_heroRows[0].back().get();
    EXPECT_TRUE(hero->isFlippedX());
    // The place of the front hero is measured from the right side here, 80 points in from 680.
    EXPECT_FLOAT_EQ(hero->getPositionX(), 680.f - 80.f);
    clearBlocks(game);
    eng::Scale9Sprite* block = game->addBlock(300.f, game->m_laneY[2], 2);
    ASSERT_NE(block, nullptr);
    game->movingObjects();
    // The same step of 8.3 as in a normal run, with the sign turned round.
    EXPECT_FLOAT_EQ(block->getPositionX(), 308.3f);
    // Hero 1 keeps the long back foot when running the other way: a block
    // 0.4 w behind its centre (clear of the short foot at 0.2 w) is a hit.
    clearBlocks(game);
    eng::Scale9Sprite* behind = game->addBlock(0.f, game->m_laneY[0], 0);
    behind->setPreferredSize(eng::Size(2.f, 10.f));
    // Centred 4 points above the line and 10 high, the block spans line - 1 to line + 9, so it
    // covers the height of the feet. At 2 points wide it can meet only a probe close to 0.4 w.
    behind->setPosition(hero->getPositionX() - 0.4f * kHeroW, game->m_laneY[0] + 4.f);
    game->checkHit();
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
}

TEST_F(GameSceneTest, ReviveBlinksEveryHeroAfterTheCountdown) {
    store()->setIntegerForKey(kKeyClassicRowHeroCount, 2);
    GameScene* game = startClassic(3);
    ASSERT_NE(game, nullptr);
    clearBlocks(game);
    // Sets up by hand what a crash would lead to: play stopped, then the offer.
    game->doPause();
    game->addResurrectionUI(15.f);
    auto offers = childrenOf<ResurrectionUI>(game);
    ASSERT_EQ(offers.size(), 1u);
    // Calls the handler for a finished video directly, so no video has to run.
    offers[0]->videoCompleted(nullptr);
    // The countdown takes the full 3 s; the blink begins on the frame after it.
    m_harness->advance(3.0);
    EXPECT_FALSE(game->m_isBlinkStarted);
    m_harness->frame();
    EXPECT_TRUE(game->m_isBlinkStarted);
    int hiddenSeen = 0;
    for (int f = 0; f < 30; ++f) {
        m_harness->frame();
        for (const auto& row : game->m_heroRows)
            for (const auto& hero : row) hiddenSeen += hero->isVisible() ? 0 : 1;
    }
    // There are six heroes and 30 frames. A single blinking hero could add at most 30, so more
    // than that takes at least two.
    EXPECT_GT(hiddenSeen, 30);
    // Hits are ignored until 6 s after the revive; the blink is over by then.
    blockOnFrontHero(game, 2);
    // About 5.5 s since the revive: 3 s of countdown, 31 frames and these 2 s. The 0.6 s further
    // down carry it past 6 s, where protection ends.
    m_harness->advance(2.0);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);
    for (const auto& row : game->m_heroRows)
        for (const auto& hero : row) EXPECT_TRUE(hero->isVisible());
    m_harness->advance(0.6);
    EXPECT_FALSE(game->m_isResurrecting);
    // The same kind of block as before, now without protection, so one frame is enough for the
    // crash.
    blockOnFrontHero(game, 2);
    m_harness->frame();
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
}
