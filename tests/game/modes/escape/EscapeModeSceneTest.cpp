// The Escape mode played headless: the zig-zag path of lanes, rows that wrap
// down and escape, blocks that rise, wrap up and climb away, the opening
// phase, the tap that picks the nearest row, hits and the hand-off.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Label.h"
#include "game/core/GameModeConfig.h"
#include "game/modes/escape/EscapeModeScene.h"
#include "game/run/LaneArt.h"
#include "game/run/LaneRules.h"
#include "tests/game/run/RunTestEnv.h"

namespace {

class EscapeModeSceneTest : public RunTestEnv {
protected:
    static constexpr float kFlagW = 60.f, kFlagH = 80.f;

    void SetUp() override {
        RunTestEnv::SetUp();
        addFrame("finish.png", static_cast<int>(kFlagW), static_cast<int>(kFlagH));
        addFrame("warning.png", 40, 36);
        state()->m_curMode = EscapeModeScene::kModeId;
    }

    EscapeModeScene* start(int lanes) {
        state()->m_curDifficulty = lanes;
        eng::Scene* scene = GameModeConfig::getCurModeScene();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        m_harness->runScene(scene);
        return findLayer<EscapeModeScene>();
    }

    // Takes every row and block off the field.
    static void clearField(EscapeModeScene* game) {
        for (auto& row : game->m_heroRows)
            for (auto& hero : row) hero->removeFromParent();
        game->m_heroRows.clear();
        game->m_rowSizes.clear();
        game->m_rowHeroes.clear();
        for (auto& block : game->m_blocks) block->removeFromParent();
        game->m_blocks.clear();
    }

    // A one-hero row whose hero stands at x on `lane`, running `dir`.
    static eng::Sprite* addRow(EscapeModeScene* game, float x, int lane, int dir = 1) {
        eng::Sprite* hero = LaneArt::hero(0);
        hero->setPosition(x, game->m_laneY[static_cast<size_t>(lane)] + kHeroH / 2.f);
        game->addChild(hero, dir);
        game->m_heroRows.push_back({eng::Ref<eng::Sprite>(hero)});
        game->m_rowSizes.push_back(hero->getContentSize());
        game->m_rowHeroes.push_back(0);
        return hero;
    }

    static eng::Scale9Sprite* addBlockAt(EscapeModeScene* game, float x, float y, float w = 40.f, float h = 40.f) {
        eng::Scale9Sprite* block = game->addBlock(x, 0.f);
        block->setPreferredSize(eng::Size(w, h));
        block->setPosition(x, y);
        return block;
    }

    void tapAt(float x, float y) {
        m_harness->touchDown(1, x, y);
        m_harness->touchUp(1, x, y);
    }
};

} // namespace

TEST_F(EscapeModeSceneTest, PathGeometryFlagAndColumnByLaneCount) {
    struct Case {
        int lanes;
        float bottom, laneHeight;
        bool flagRight;
        int blockDir;
    };
    const float H = 1136.f;
    for (const Case& c : {Case{3, 0.2f * H, 0.8f * H / 3.f, true, -1}, Case{4, 0.2f * H, 0.8f * H / 4.f, false, 1},
                          Case{6, 0.13f * H, 0.87f * H / 6.f, false, 1}}) {
        SCOPED_TRACE(c.lanes);
        EscapeModeScene* game = start(c.lanes);
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(game->m_hasPauseButton);
        EXPECT_EQ(game->m_laneCount, c.lanes);
        for (int i = 0; i < c.lanes; ++i)
            EXPECT_NEAR(game->m_laneY[static_cast<size_t>(i)], c.bottom + c.laneHeight * i, 0.01f) << i;
        EXPECT_FLOAT_EQ(game->m_laneY[static_cast<size_t>(c.lanes)], H);
        EXPECT_FLOAT_EQ(game->m_entryX, 180.f);

        // The finish flag at the end of the bottom lane, smaller with more lanes.
        eng::Sprite* flag = nullptr;
        for (eng::Sprite* s : childrenOf<eng::Sprite>(game))
            if (s->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("finish.png"))) flag = s;
        ASSERT_NE(flag, nullptr);
        const float scale = 1.f - 0.05f * c.lanes;
        EXPECT_FLOAT_EQ(flag->getScale(), scale);
        EXPECT_EQ(flag->isFlippedX(), c.flagRight);
        EXPECT_FLOAT_EQ(flag->getPositionX(), c.flagRight ? 680.f - 0.7f * kFlagW : 0.7f * kFlagW);
        EXPECT_NEAR(flag->getPositionY(), game->m_laneY[0] + kFlagH * 0.5f * scale, 0.01f);

        // A new block rises at the column below the field, heading along the
        // bottom lane the way the lane count says.
        clearField(game);
        while (game->m_blocks.empty()) game->checkAndAddObjects();
        eng::Scale9Sprite* block = game->m_blocks.back().get();
        EXPECT_FLOAT_EQ(block->getPositionX(), 180.f);
        EXPECT_FLOAT_EQ(block->getPositionY(), -block->getContentSize().height / 2.f);
        EXPECT_EQ(block->getTag(), c.blockDir);
    }
}

TEST_F(EscapeModeSceneTest, OpeningPhaseRunsDoubleSpeedAndAPauseLengthensIt) {
    EscapeModeScene* game = start(2);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    m_harness->frame();   // the first row comes on the run's first step
    ASSERT_FALSE(game->m_heroRows.empty());
    eng::Sprite* hero = game->m_heroRows[0].back().get();
    float x = hero->getPositionX();
    m_harness->frame();
    EXPECT_FLOAT_EQ(hero->getPositionX() - x, 8.3f);

    // 0.5 s in, the run stands still for 2 s: the fast phase waits with it.
    m_harness->advance(0.5);
    game->doPause();
    m_harness->advance(2.0);
    EXPECT_EQ(game->m_speedFactor, 2);
    game->doResume();
    m_harness->advance(0.6);
    EXPECT_EQ(game->m_speedFactor, 2);
    m_harness->advance(0.15);
    EXPECT_EQ(game->m_speedFactor, 1);
    hero = game->m_heroRows[0].back().get();
    x = hero->getPositionX();
    m_harness->frame();
    EXPECT_NEAR(std::fabs(hero->getPositionX() - x), 4.15f, 1e-3f);
}

TEST_F(EscapeModeSceneTest, RowsRunDownThePathAndEscapeOffTheBottomLane) {
    store()->setIntegerForKey(kKeyEscapeRowHeroCount, 3);
    EscapeModeScene* game = start(3);
    ASSERT_NE(game, nullptr);
    clearField(game);
    // A row enters off the left edge of the top lane, its front hero 130 + w out.
    game->createHero();
    ASSERT_EQ(game->m_heroRows.size(), 1u);
    const auto row = game->m_heroRows[0];
    ASSERT_EQ(row.size(), 3u);
    EXPECT_FLOAT_EQ(row.back()->getPositionX(), -130.f - kHeroW);
    EXPECT_FLOAT_EQ(row.front()->getPositionX(), -130.f - 3.f * kHeroW);
    EXPECT_FLOAT_EQ(row[0]->getPositionY(), game->m_laneY[2] + kHeroH / 2.f);

    // Off the right end of the top lane: the right end of the lane below, running left.
    eng::Sprite* front = row.back().get();
    front->setPositionX(680.f + kHeroW / 2.f + 1.f);
    game->movingHeros();
    EXPECT_FLOAT_EQ(front->getPositionX(), 680.f + kHeroW / 2.f);
    EXPECT_NEAR(front->getPositionY(), game->m_laneY[1] + kHeroH / 2.f, 0.01f);
    EXPECT_EQ(front->getLocalZOrder(), -1);
    EXPECT_TRUE(front->isFlippedX());
    EXPECT_EQ(game->m_score, 0);
    // Off the left end of that lane: the bottom lane, running right again.
    front->setPositionX(-kHeroW / 2.f - 1.f);
    game->movingHeros();
    EXPECT_NEAR(front->getPositionY(), game->m_laneY[0] + kHeroH / 2.f, 0.01f);
    EXPECT_EQ(front->getLocalZOrder(), 1);
    EXPECT_FALSE(front->isFlippedX());

    // Off the bottom lane: each hero of the row scores as it leaves.
    for (const auto& hero : row) {
        hero->setPosition(680.f + kHeroW, game->m_laneY[0] + kHeroH / 2.f);
        hero->setLocalZOrder(1);
    }
    game->movingHeros();
    EXPECT_EQ(game->m_score, 3);
    EXPECT_EQ(game->m_scoreLabel->getString(), "3");
    EXPECT_EQ(audio()->countEffect("sound-coin.mp3"), 3);
    EXPECT_TRUE(game->m_heroRows.empty());
    EXPECT_TRUE(game->m_rowSizes.empty());
    for (const auto& hero : row) EXPECT_EQ(hero->getParent(), nullptr);
}

TEST_F(EscapeModeSceneTest, BlocksRiseRunUpThePathAndClimbAway) {
    EscapeModeScene* game = start(3);
    ASSERT_NE(game, nullptr);
    clearField(game);
    game->m_speedFactor = 1;
    eng::Scale9Sprite* block = game->addBlock(180.f, game->m_laneY[0]);
    const float bh = block->getContentSize().height;
    block->setPositionY(-bh / 2.f);
    block->setTag(-1);
    eng::Ref<eng::Scale9Sprite> keep(block);

    // Record the lanes it runs along and the way it runs, until it explodes.
    std::vector<std::pair<int, int>> legs;
    int frames = 0;
    bool climbed = false;
    while (!game->m_blocks.empty() && frames < 2000) {
        game->movingObjects();
        ++frames;
        const float y = block->getPositionY();
        for (int lane = 0; lane < 3; ++lane)
            if (std::fabs(y - (game->m_laneY[static_cast<size_t>(lane)] + bh / 2.f)) < 0.01f &&
                (legs.empty() || legs.back().first != lane))
                legs.push_back({lane, block->getTag()});
        if (y > game->m_laneY[2] + bh / 2.f + 1.f) {
            climbed = true;
            EXPECT_LE(block->getPositionX(), 180.f);
        }
    }
    EXPECT_TRUE(game->m_blocks.empty());
    EXPECT_EQ(block->getParent(), nullptr);
    EXPECT_TRUE(climbed);
    const std::vector<std::pair<int, int>> expected = {{0, -1}, {1, 1}, {2, -1}};
    EXPECT_EQ(legs, expected);
}

TEST_F(EscapeModeSceneTest, WhatKillsAndWhatDoesNot) {
    EscapeModeScene* game = start(3);
    ASSERT_NE(game, nullptr);
    clearField(game);
    eng::Sprite* hero = addRow(game, 300.f, 0);
    const float line = game->m_laneY[0];
    // Still rising: its top 10 points above the line.
    eng::Scale9Sprite* rising = addBlockAt(game, 300.f, line + 10.f - 20.f);
    game->checkHit();
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);
    // Beyond the screen edge, on the hero.
    rising->setPosition(-30.f, line + 20.f);
    hero->setPositionX(-30.f);
    game->checkHit();
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);
    // On the lane, at the hero's feet.
    hero->setPositionX(300.f);
    rising->setPosition(300.f, line + 20.f);
    game->checkHit();
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    EXPECT_TRUE(game->m_isDeathPending);
}

TEST_F(EscapeModeSceneTest, ACrashHandsTheEscapedCountOff) {
    struct Case {
        int score;
        bool offer;
    };
    for (const Case& c : {Case{4, false}, Case{12, true}}) {
        SCOPED_TRACE(c.score);
        EscapeModeScene* game = start(2);
        ASSERT_NE(game, nullptr);
        clearField(game);
        game->m_score = c.score;
        eng::Sprite* hero = addRow(game, 300.f, 1);
        addBlockAt(game, hero->getPositionX(), game->m_laneY[1] + 20.f);
        m_harness->frame();
        ASSERT_TRUE(game->m_isDeathPending);
        const float x = hero->getPositionX();
        m_harness->advance(0.7);
        EXPECT_FLOAT_EQ(hero->getPositionX(), x);
        EXPECT_EQ(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
        m_harness->advance(0.15);
        EXPECT_EQ(childrenOf<ResurrectionUI>(game).size(), c.offer ? 1u : 0u);
        EXPECT_EQ(game->getChildByTag(BaseGameLayer::kTagResultScreen) != nullptr, !c.offer);
    }
}

TEST_F(EscapeModeSceneTest, ATapJumpsTheNearestStandingRowInItsBand) {
    EscapeModeScene* game = start(3);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    clearField(game);
    eng::Sprite* older = addRow(game, 200.f, 1);
    eng::Sprite* newer = addRow(game, 400.f, 1);
    eng::Sprite* outside = addRow(game, -40.f, 2);   // front hero still off-screen
    const float bandY = game->m_laneY[1] + 100.f;

    tapAt(390.f, bandY);
    EXPECT_EQ(newer->getTag(), LaneRules::kTagJumping);
    EXPECT_EQ(older->getTag(), LaneRules::kTagStanding);
    EXPECT_EQ(audio()->countEffect("2.mp3"), 1);
    // The nearer row is in the air: the tap goes to the other one.
    tapAt(390.f, bandY);
    EXPECT_EQ(older->getTag(), LaneRules::kTagJumping);
    EXPECT_EQ(audio()->countEffect("2.mp3"), 2);
    // Both in the air: nothing.
    tapAt(390.f, bandY);
    EXPECT_EQ(audio()->countEffect("2.mp3"), 2);
    // A row still off-screen cannot be made to jump.
    tapAt(20.f, game->m_laneY[2] + 100.f);
    EXPECT_EQ(outside->getTag(), LaneRules::kTagStanding);
    EXPECT_EQ(audio()->countEffect("3.mp3"), 0);

    // Landed: jumpable again; an equal distance goes to the older row.
    m_harness->advance(0.8);
    ASSERT_EQ(older->getTag(), LaneRules::kTagStanding);
    ASSERT_EQ(newer->getTag(), LaneRules::kTagStanding);
    tapAt(300.f, bandY);
    EXPECT_EQ(older->getTag(), LaneRules::kTagJumping);
    EXPECT_EQ(newer->getTag(), LaneRules::kTagStanding);
}

TEST_F(EscapeModeSceneTest, ARowWaitsForBlocksNearTheEntry) {
    EscapeModeScene* game = start(3);
    ASSERT_NE(game, nullptr);
    clearField(game);
    const float top = game->m_laneY[2];
    eng::Scale9Sprite* block = addBlockAt(game, 600.f, top + 20.f);
    game->createHero();
    EXPECT_TRUE(game->m_heroRows.empty());
    // Far enough along the top lane: the row comes, with its warning.
    block->setPositionX(670.f);
    game->createHero();
    ASSERT_EQ(game->m_heroRows.size(), 1u);
    bool warned = false;
    for (eng::Sprite* s : childrenOf<eng::Sprite>(game))
        warned |= s->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("warning.png"));
    EXPECT_TRUE(warned);
    // The next row waits until this one has come down a lane.
    game->createHero();
    EXPECT_EQ(game->m_heroRows.size(), 1u);
    for (const auto& hero : game->m_heroRows[0]) hero->setPositionY(game->m_laneY[1] + kHeroH / 2.f);
    game->m_rowGap = 500.f;
    game->createHero();
    EXPECT_EQ(game->m_heroRows.size(), 2u);
}

TEST_F(EscapeModeSceneTest, MixedRowsJumpAsTheirOwnHero) {
    store()->setBoolForKey(kKeyUserLikeHeroMix, true);
    store()->setIntegerForKey(kKeyUserLikeHero, 2);
    // An empty line-up: the chosen hero runs.
    state()->m_mixHeroList.clear();
    EscapeModeScene* game = start(3);
    ASSERT_NE(game, nullptr);
    clearField(game);
    game->createHero();
    ASSERT_EQ(game->m_rowHeroes.size(), 1u);
    EXPECT_EQ(game->m_rowHeroes[0], 2);

    // Rows of hero 8 (index 7) jump 0.9 as high, whichever row they are.
    state()->m_mixHeroList = {8};
    clearField(game);
    game->m_isResurrecting = true;
    addRow(game, 300.f, 1);
    game->createHero();
    ASSERT_EQ(game->m_rowHeroes.size(), 2u);
    EXPECT_EQ(game->m_rowHeroes[1], 7);
    eng::Sprite* front = game->m_heroRows[1].back().get();
    front->setPosition(300.f, game->m_laneY[2] + kHeroH / 2.f);
    const float line = front->getPositionY();
    game->touchInHeroIndex(1);
    float peak = 0.f;
    for (int f = 0; f < 30; ++f) {
        m_harness->frame();
        peak = std::max(peak, front->getPositionY() - line);
    }
    EXPECT_NEAR(peak, 3.f * kHeroH * 0.9f, 0.5f);
}
