// The BaoZou mode played headless: staggered lane cycles, the fixed block
// patterns and their random scales, heroes that cross and score, the lane's
// rest, jumps, hits (the slabs only from below), coins and the hand-off.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Label.h"
#include "game/core/GameModeConfig.h"
#include "game/modes/baozou/BaoZouModeScene.h"
#include "game/run/LaneRules.h"
#include "tests/game/run/RunTestEnv.h"

namespace {

// The tests start a BaoZou run with a chosen number of lanes, step it frame by frame and look
// straight into its block and hero rows. Each lane repeats a cycle: blocks appear and grow, a hero
// follows about a second later, and its crossing scores, clears the lane and leads to a rest.
// waitFor ties the checks to these events, because lanes start at different times and rests vary.
// Tests that must outlive collisions set m_isResurrecting, and those about hits leave it off or
// clear it first.
class BaoZouModeSceneTest : public RunTestEnv {
protected:
    void SetUp() override {
        RunTestEnv::SetUp();
        state()->m_curMode = BaoZouModeScene::kModeId;
    }

    // The lane count is passed as the difficulty and must be set before the mode scene is
    // requested. If no scene comes back, the failure is recorded and null returned, so runScene
    // never gets a null scene.
    BaoZouModeScene* start(int lanes) {
        state()->m_curDifficulty = lanes;
        eng::Scene* scene = GameModeConfig::getCurModeScene();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        m_harness->runScene(scene);
        return findLayer<BaoZouModeScene>();
    }

    static size_t blocks(BaoZouModeScene* game, int lane) {
        return game->m_blockRows[static_cast<size_t>(lane)].size();
    }
    static size_t heroes(BaoZouModeScene* game, int lane) {
        return game->m_heroRows[static_cast<size_t>(lane)].size();
    }
    // Frames until `done` holds, at most `seconds`; the seconds it took.
    double waitFor(const std::function<bool()>& done, double seconds) {
        // The condition is tested before each frame, so one that already holds costs 0 seconds,
        // and 60 frames give 1.0. Running out of time is no failure here: the full wait is
        // returned, and callers must check the outcome themselves.
        int f = 0;
        while (!done() && f < eng::test::Harness::framesFor(seconds)) {
            m_harness->frame();
            ++f;
        }
        return f / 60.0;
    }
};

} // namespace

TEST_F(BaoZouModeSceneTest, LanesAndTheScoreAtTwoDifficulties) {
    struct Case {
        int lanes;
        float bottom, laneHeight;
    };
    const float H = 1136.f;
    // Two lanes have their lines at 170.4 and 624.8. Six lanes start at 136.32 and lie about
    // 160.93 apart, which puts the last line near 941.
    for (const Case& c : {Case{2, 0.15f * H, 0.4f * H}, Case{6, 0.12f * H, 0.85f * H / 6.f}}) {
        SCOPED_TRACE(c.lanes);
        BaoZouModeScene* game = start(c.lanes);
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(game->m_hasPauseButton);
        for (int i = 0; i < c.lanes; ++i)
            EXPECT_NEAR(game->m_laneY[static_cast<size_t>(i)], c.bottom + c.laneHeight * i, 0.01f);
        // m_laneY holds one entry more than there are lanes, the top of the field, which closes
        // the last lane.
        EXPECT_FLOAT_EQ(game->m_laneY[static_cast<size_t>(c.lanes)], H);
        ASSERT_NE(game->m_scoreLabel, nullptr);
        EXPECT_EQ(game->m_scoreLabel->getString(), "0");
        EXPECT_EQ(game->m_scoreLabel->getAnchorPoint(), eng::Vec2(1.f, 1.f));
        EXPECT_FLOAT_EQ(game->blockSize().width, 1.8f * kHeroW);
        EXPECT_FLOAT_EQ(game->blockSize().height, 1.2f * kHeroH);
    }
}

TEST_F(BaoZouModeSceneTest, LanesStartStaggeredAndHeroesFollowTheirBlocks) {
    struct Case {
        int lanes;
        double apart;
    };
    for (const Case& c : {Case{2, 1.3}, Case{3, 1.6}}) {
        SCOPED_TRACE(c.lanes);
        BaoZouModeScene* game = start(c.lanes);
        ASSERT_NE(game, nullptr);
        // With this set, hits do not end the run while the test waits for later lanes.
        game->m_isResurrecting = true;
        const int last = c.lanes - 1;
        // Lane 0 starts on the first frames of the run.
        waitFor([&] { return blocks(game, 0) > 0; }, 0.05);
        EXPECT_GT(blocks(game, 0), 0u);
        EXPECT_EQ(heroes(game, 0), 0u);
        const double heroAt = waitFor([&] { return heroes(game, 0) > 0; }, 2.0);
        EXPECT_NEAR(heroAt, 1.0, 2.0 / 60.0);
        // A hero comes in 3 w + 80 left of the visible left, on its lane line.
        eng::Sprite* hero = game->m_heroRows[0][0].get();
        // The hero may have run for up to two frames when it is seen, so x may lie from 0 to 6.64
        // points right of its entry position; the tolerance is centred on one step.
        EXPECT_NEAR(hero->getPositionX(), -3.f * kHeroW - 80.f + 3.32f, 3.32f + 0.01f);
        EXPECT_FLOAT_EQ(hero->getPositionY(), game->m_laneY[0] + kHeroH / 2.f);
        // Both waits are added because the time is counted from lane 0's first blocks. Three lanes
        // 1.6 s apart put the last start at 3.2 s.
        const double lastAt = heroAt + waitFor([&] { return blocks(game, last) > 0; }, 5.0);
        EXPECT_NEAR(lastAt, c.apart * last, 2.0 / 60.0);
    }
}

TEST_F(BaoZouModeSceneTest, PatternsLayOutTheirBlocks) {
    BaoZouModeScene* game = start(5);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    const float w0 = kHeroW, h0 = kHeroH;
    const float x0 = 9.f * w0;
    // Each lane's pattern, looked at when its cycle starts.
    std::vector<std::vector<float>> xs(5);
    // Lanes are visited in starting order and their x values stored at once, because blocks move
    // or change anchor later in the cycle.
    for (int lane = 0; lane < 5; ++lane) {
        waitFor([&] { return blocks(game, lane) > 0; }, 2.0);
        if (lane == 3) {
            // Lane 2's first block, grown, now widens to the right from where it stood.
            eng::Scale9Sprite* a = game->m_blockRows[2][0].get();
            EXPECT_EQ(a->getAnchorPoint(), eng::Vec2(0.f, 0.f));
            // The block appeared at x0 and its position is now its left edge, so the difference is
            // the width it reached by growing to the left.
            const float grown = x0 - a->getPositionX();
            EXPECT_GE(grown, 0.2f * game->blockSize().width - 0.01f);
            EXPECT_LE(grown, game->blockSize().width);
            EXPECT_NEAR(a->getBoundingBox().getMinX(), a->getPositionX(), 0.01f);
            // A scale above the grown share of the full width shows that the second widening has
            // begun.
            EXPECT_GT(a->getScaleX(), grown / game->blockSize().width);
        }
        for (const auto& b : game->m_blockRows[static_cast<size_t>(lane)]) {
            xs[static_cast<size_t>(lane)].push_back(b->getPositionX());
            // Blocks appear almost without width and grow from there, so a fresh one is still
            // below 0.02.
            EXPECT_LT(b->getScaleX(), 0.02f);
            if (lane < 2) {
                EXPECT_EQ(b->getAnchorPoint(), eng::Vec2(0.5f, 0.f));
                EXPECT_FLOAT_EQ(b->getPositionY(), game->m_laneY[static_cast<size_t>(lane)]);
            }
        }
    }
    // Rows of blocks 8 w0 and 9 w0 apart; two blocks at either end in lanes 2 and 3.
    EXPECT_EQ(xs[0], (std::vector<float>{x0, x0 + 8.f * w0}));
    EXPECT_EQ(xs[1], (std::vector<float>{x0, x0 + 9.f * w0}));
    EXPECT_EQ(xs[2], (std::vector<float>{x0, 680.f - w0}));
    EXPECT_EQ(xs[3], (std::vector<float>{x0, 680.f - w0}));
    // Pattern 4: two slabs above the lane and a pulser between.
    const auto four = game->m_blockRows[4];
    // The copied row is checked for three blocks before any is indexed.
    ASSERT_EQ(four.size(), 3u);
    EXPECT_EQ(xs[4], (std::vector<float>{x0, x0 + 18.f * w0, 340.f + 3.f * w0}));
    EXPECT_EQ(four[0]->getTag(), 0);
    EXPECT_EQ(four[1]->getTag(), 2);
    for (int k : {0, 1}) {
        EXPECT_EQ(four[static_cast<size_t>(k)]->getAnchorPoint(), eng::Vec2(0.f, 0.f));
        // A running hero's top is h0 above the lane line, so a slab at 1.2 h0 leaves 0.2 h0 of
        // room beneath it.
        EXPECT_FLOAT_EQ(four[static_cast<size_t>(k)]->getPositionY(), game->m_laneY[4] + 1.2f * h0);
    }
    // Grown in 0.9 s: the slabs wide and flat, the pulser within its range.
    m_harness->advance(0.95);
    for (int k : {0, 1}) {
        EXPECT_GE(four[static_cast<size_t>(k)]->getScaleX(), 0.6f - 1e-4f);
        // A block is 1.2 h0 high at full scale, so a third of that makes a slab at most 0.4 h0
        // thick.
        EXPECT_LE(four[static_cast<size_t>(k)]->getScaleY(), 1.f / 3.f + 1e-4f);
    }
    EXPECT_GE(four[2]->getScaleX(), 0.2f - 1e-4f);
    EXPECT_LE(four[2]->getScaleX(), 1.f);
    // Then the slabs slide and the pulser breathes.
    const float slabX = four[0]->getPositionX();
    const float pulserY = four[2]->getScaleY();
    m_harness->advance(0.5);
    // The slab's x and the pulser's height need only differ from before; how far they went is not
    // checked.
    EXPECT_NE(four[0]->getPositionX(), slabX);
    EXPECT_NE(four[2]->getScaleY(), pulserY);
}

TEST_F(BaoZouModeSceneTest, RandomScalesStayInTheirRanges) {
    const eng::Size size(1.8f * kHeroW, 1.2f * kHeroH);
    // The scales are random, so 500 draws are tested against half-open ranges: the lower bound may
    // occur, 1 may not. The second pair starts at 0.4, the first at 0.2.
    for (int i = 0; i < 500; ++i) {
        const BaoZouModeScene::BlockScales s = BaoZouModeScene::drawScales(size);
        ASSERT_GE(s.sx, 0.2f);
        ASSERT_LT(s.sx, 1.f);
        ASSERT_GE(s.sy, 0.2f);
        ASSERT_LT(s.sy, 1.f);
        ASSERT_GE(s.sx2, 0.4f);
        ASSERT_LT(s.sx2, 1.f);
        ASSERT_GE(s.sy2, 0.4f);
        ASSERT_LT(s.sy2, 1.f);
    }
    // Without a reference picture the blocks keep their size rather than
    // dividing by nothing.
    const BaoZouModeScene::BlockScales none = BaoZouModeScene::drawScales(eng::Size());
    EXPECT_EQ(none.sx, 1.f);
    EXPECT_EQ(none.sy2, 1.f);
}

TEST_F(BaoZouModeSceneTest, ACrossingScoresFlattensTheLaneAndRestsIt) {
    BaoZouModeScene* game = start(2);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    waitFor([&] { return heroes(game, 0) > 0; }, 2.0);
    eng::Sprite* hero = game->m_heroRows[0][0].get();
    // Heroes run 3.32 points a frame.
    float x = hero->getPositionX();
    m_harness->frame();
    EXPECT_NEAR(hero->getPositionX() - x, 3.32f, 1e-4f);

    // The copied references keep the blocks alive after the lane drops them, so their parents can
    // still be read below.
    const std::vector<eng::Ref<eng::Scale9Sprite>> old = game->m_blockRows[0];
    ASSERT_FALSE(old.empty());
    // The hero's left edge is put at 680.5, just past the right end, so the next frame counts the
    // crossing.
    hero->setPositionX(680.f + kHeroW / 2.f + 0.5f);
    m_harness->frame();
    EXPECT_EQ(game->m_score, 1);
    EXPECT_EQ(game->m_scoreLabel->getString(), "1");
    EXPECT_EQ(audio()->countEffect("sound-coin.mp3"), 1);
    EXPECT_EQ(heroes(game, 0), 0u);
    // The row is emptied in the frame of the crossing, while the block nodes are given until 0.55
    // s later to leave the scene.
    EXPECT_EQ(blocks(game, 0), 0u);
    m_harness->advance(0.55);
    for (const auto& b : old) EXPECT_EQ(b->getParent(), nullptr);
    // The next cycle comes 0.8 to 3.8 s after the crossing.
    const double rest = 0.55 + waitFor([&] { return blocks(game, 0) > 0; }, 4.0);
    // The 0.55 s already spent are part of the rest. If no block came at all, the sum would be
    // about 4.55 and break the upper bound.
    EXPECT_GE(rest, 0.8 - 1.0 / 60.0);
    EXPECT_LE(rest, 3.8 + 1.0 / 60.0);
}

TEST_F(BaoZouModeSceneTest, JumpsNeedFeetOnTheLine) {
    struct Case {
        int lanes;
        int hero;
        float height;
    };
    // The full jump is three hero heights. Six lanes reduce it to 1.95 and hero 7 to 2.7 heights.
    for (const Case& c : {Case{3, 0, 3.f * kHeroH}, Case{6, 0, 3.f * kHeroH * 0.65f}, Case{3, 7, 3.f * kHeroH * 0.9f}}) {
        SCOPED_TRACE(c.lanes * 10 + c.hero);
        store()->setIntegerForKey(kKeyUserLikeHero, c.hero);
        BaoZouModeScene* game = start(c.lanes);
        ASSERT_NE(game, nullptr);
        game->m_isResurrecting = true;
        // No hero yet: a tap in its lane does nothing.
        EXPECT_FALSE(game->touchInHeroIndex(0));
        waitFor([&] { return heroes(game, 0) > 0; }, 2.0);
        eng::Sprite* hero = game->m_heroRows[0][0].get();
        const eng::Rect band = game->lanes().laneBand(0);
        // The jump sound's count carries over between cases, so each case compares with the count
        // before its own tap.
        const int sounds = audio()->countEffect("1.mp3");
        m_harness->touchDown(1, 300.f, band.getMidY());
        m_harness->touchUp(1, 300.f, band.getMidY());
        EXPECT_EQ(hero->getTag(), LaneRules::kTagJumping);
        EXPECT_EQ(audio()->countEffect("1.mp3"), sounds + 1);
        float peak = 0.f;
        for (int f = 0; f < 24; ++f) {
            m_harness->frame();
            // Half the hero's height is taken off its centre, so the peak is the height of the
            // feet above the lane line.
            peak = std::max(peak, hero->getPositionY() - kHeroH / 2.f - game->m_laneY[0]);
        }
        EXPECT_NEAR(peak, c.height, 0.01f);
        // In the air: no second jump, not even by the handler itself.
        EXPECT_FALSE(game->touchInHeroIndex(0));
        m_harness->touchDown(1, 300.f, band.getMidY());
        m_harness->touchUp(1, 300.f, band.getMidY());
        EXPECT_EQ(audio()->countEffect("1.mp3"), sounds + 1);
        m_harness->advance(0.5);
        // After 24 frames and another 0.5 s, 0.9 s in all, the hero is back on the line and may
        // jump again.
        EXPECT_TRUE(game->touchInHeroIndex(0));
    }
}

TEST_F(BaoZouModeSceneTest, SlabsKillFromBelowOnlyAndTheCrashHandsOff) {
    BaoZouModeScene* game = start(5);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    waitFor([&] { return heroes(game, 4) > 0; }, 8.0);
    // Blocks come about 1 s before the hero, so with this wait the slabs have had some 1.3 s and
    // their 0.9 s growth is over.
    m_harness->advance(0.3);
    // Hits count again from here, which the direct checkHit calls below depend on.
    game->m_isResurrecting = false;
    // Keep the other lanes' heroes out of their blocks.
    for (int lane = 0; lane < 4; ++lane)
        for (auto& hero : game->m_heroRows[static_cast<size_t>(lane)]) hero->setPositionX(-500.f);
    eng::Scale9Sprite* slab = game->m_blockRows[4][0].get();
    eng::Sprite* hero = game->m_heroRows[4][0].get();
    const eng::Rect box = slab->getBoundingBox();
    // A slab still without width could not be hit, and the check from below would then prove
    // nothing.
    ASSERT_GT(box.size.width, 1.f);
    // Running beneath the slab.
    hero->setPosition(box.getMidX(), game->m_laneY[4] + kHeroH / 2.f);
    // checkHit is called directly, without a frame, so hero and slab stay exactly where they were
    // placed.
    game->checkHit();
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);
    // Jumping into it.
    hero->setPositionY(box.getMidY() + kHeroH / 2.f);
    // The hero's feet are now at the slab's middle, so the two boxes overlap.
    game->checkHit();
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    m_harness->advance(0.85);
    // Nothing crossed: no offer, the result screen.
    EXPECT_TRUE(childrenOf<ResurrectionUI>(game).empty());
    EXPECT_NE(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
}

TEST_F(BaoZouModeSceneTest, TenCrossingsEarnAnOffer) {
    BaoZouModeScene* game = start(2);
    ASSERT_NE(game, nullptr);
    waitFor([&] { return heroes(game, 0) > 0; }, 2.0);
    // Ten points are set by hand, which earns the offer without ten real crossings.
    game->m_score = 10;
    eng::Sprite* hero = game->m_heroRows[0][0].get();
    // Only x is changed: the hero is on the lane line, where this lane's blocks stand, so it runs
    // into the first one.
    hero->setPositionX(game->m_blockRows[0][0]->getPositionX());
    m_harness->advance(1.0);
    // A full second of frames passes, yet the crash is heard once, so the hit is not handled again
    // while the boxes overlap.
    ASSERT_EQ(audio()->countEffect("crash.mp3"), 1);
    EXPECT_EQ(childrenOf<ResurrectionUI>(game).size(), 1u);
    EXPECT_EQ(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
}

TEST_F(BaoZouModeSceneTest, CoinsAvoidBlocksAndStayPut) {
    store()->setBoolForKey(kKeyShowCoinsInGame, true);
    BaoZouModeScene* game = start(3);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    // A block over the whole field: no coin can be placed.
    waitFor([&] { return blocks(game, 0) > 0; }, 0.05);
    ASSERT_GT(blocks(game, 0), 0u);
    eng::Scale9Sprite* cover = game->m_blockRows[0][0].get();
    // The growth actions are stopped first, or they would go on changing the scale set next.
    cover->stopAllActions();
    cover->setScale(1.f);
    cover->setAnchorPoint(eng::Vec2(0.f, 0.f));
    cover->setPosition(-100.f, -100.f);
    // From its corner at -100 the block now reaches 1900 both ways, more than the field's height
    // of 1136.
    cover->setPreferredSize(eng::Size(2000.f, 2000.f));
    for (int i = 0; i < 40; ++i) game->addCoins();
    EXPECT_EQ(game->m_coin, nullptr);
    cover->setPreferredSize(eng::Size(1.f, 1.f));
    // A single try may place no coin, so up to 40 are made, stopping at the first success.
    for (int i = 0; i < 40 && !game->m_coin; ++i) game->addCoins();
    ASSERT_NE(game->m_coin, nullptr);
    const eng::Vec2 at = game->m_coin->getPosition();
    bool onALine = false;
    for (int lane = 0; lane < 3; ++lane)
        onALine |= std::fabs(at.y - (game->m_laneY[static_cast<size_t>(lane)] + 20.f)) < 0.01f;
    EXPECT_TRUE(onALine);
    // Ten frames pass with the coin in place, unlike the heroes, which move in every frame.
    m_harness->frames(10);
    EXPECT_EQ(game->m_coin->getPosition(), at);
    // The first hero touching it collects it.
    waitFor([&] { return heroes(game, 0) > 0; }, 2.0);
    game->m_heroRows[0][0]->setPosition(at);
    m_harness->frame();
    EXPECT_EQ(game->m_coin, nullptr);
    EXPECT_EQ(state()->m_gameCoins, 1);
}

TEST_F(BaoZouModeSceneTest, MixedLineUpShorterThanTheLanes) {
    store()->setBoolForKey(kKeyUserLikeHeroMix, true);
    store()->setIntegerForKey(kKeyUserLikeHero, 4);
    state()->m_mixHeroList = {3, 9};
    BaoZouModeScene* game = start(3);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    // Lane 2 starts about 3.2 s into the run and its hero follows 1 s later, so 5 s are enough.
    waitFor([&] { return heroes(game, 2) > 0; }, 5.0);
    EXPECT_EQ(game->laneHero(0), 2);
    EXPECT_EQ(game->laneHero(1), 8);
    // List entries are one above the hero index, so 3 and 9 give heroes 2 and 8. The list has no
    // third entry, so lane 2 falls back to the stored hero 4, whose picture names also count from
    // one: role5.
    EXPECT_EQ(game->laneHero(2), 4);
    EXPECT_TRUE(game->m_heroRows[2][0]->isFrameDisplayed(
        eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("role5_00.png")));
}
