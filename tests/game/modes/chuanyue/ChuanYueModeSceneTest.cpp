// The ChuanYue runner played headless: the row of heroes, the jump cascade
// and double jump, blocks and the balance walk, landings and crashes, the
// shaft from the approach through the climb back to the run, coins, the
// clock and the hand-off straight to the result screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/Label.h"
#include "game/core/GameModeConfig.h"
#include "game/modes/chuanyue/ChuanYueModeScene.h"
#include "game/run/GameOverLayer.h"
#include "game/run/RunArt.h"
#include "tests/game/run/RunTestEnv.h"

namespace {

class ChuanYueModeSceneTest : public RunTestEnv {
protected:
    static constexpr float kW = 680.f, kH = 1136.f, kBodyW = 24.f, kBodyH = 44.f;

    void SetUp() override {
        RunTestEnv::SetUp();
        addFrame("heroBody.png", static_cast<int>(kBodyW), static_cast<int>(kBodyH));
        state()->m_curMode = ChuanYueModeScene::kModeId;
    }

    ChuanYueModeScene* start(int heroes) {
        state()->m_curDifficulty = heroes;
        eng::Scene* scene = ChuanYueModeScene::createScene();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        m_harness->runScene(scene);
        return findLayer<ChuanYueModeScene>();
    }
    void tap() { m_harness->tap(400.f, 600.f); }
    static int blocksTagged(ChuanYueModeScene* game, int tag) {
        return static_cast<int>(std::count_if(game->m_blocks.begin(), game->m_blocks.end(),
                                              [tag](const eng::Ref<eng::Node>& b) { return b->getTag() == tag; }));
    }
    // A block of the game's own kind, added as the game adds them.
    static eng::Node* block(ChuanYueModeScene* game, float x, float y, float w, float h, int tag) {
        eng::Scale9Sprite* b = runart::whiteNode(eng::Size(w, h));
        b->setAnchorPoint(eng::Vec2(0.f, 0.f));
        b->setPosition(eng::Vec2(x, y));
        b->setTag(tag);
        game->addChild(b);
        game->m_blocks.emplace_back(b);
        return b;
    }
};

} // namespace

TEST_F(ChuanYueModeSceneTest, ARowOfHeroesOnTheStartPlatform) {
    store()->setIntegerForKey(kKeyUserLikeHero, 4);
    store()->setBoolForKey(kKeyUserLikeHeroMix, true);
    state()->m_mixHeroList = {2, 9};
    for (int n : {3, 6}) {
        SCOPED_TRACE(n);
        state()->m_curDifficulty = n;
        ASSERT_NE(GameModeConfig::getCurModeScene(), nullptr);
        ChuanYueModeScene* game = start(n);
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->heroCount(), n);
        for (int i = 0; i < n; ++i) {
            eng::Sprite* hero = game->m_heroes[static_cast<size_t>(i)].get();
            EXPECT_NEAR(hero->getPositionX(), 2.f * kBodyW + 1.2f * kBodyW * static_cast<float>(i), 1e-3f);
            EXPECT_EQ(hero->getOpacity(), 0);   // the hit box; the picture is its child
            ASSERT_EQ(hero->getChildrenCount(), 1u);
        }
        // A line-up shorter than the row leaves the rest to the liked hero.
        EXPECT_EQ(game->heroNumber(0), 2);
        EXPECT_EQ(game->heroNumber(1), 9);
        EXPECT_EQ(game->heroNumber(2), 5);
        EXPECT_NEAR(game->m_spacing, 28.8f, 1e-4f);
        EXPECT_NEAR(game->m_jumpDelay, 28.8f / 371.f, 1e-6f);
        EXPECT_NEAR(game->m_swapDelay, 28.8f / 516.75f, 1e-6f);
        EXPECT_FLOAT_EQ(game->m_homeX, 48.f);
        ASSERT_EQ(game->m_blocks.size(), 1u);
        EXPECT_EQ(game->m_blocks[0]->getContentSize(), eng::Size(1.5f * kW, 0.38f * kH));
        EXPECT_EQ(game->m_blocks[0]->getTag(), 1);
        // They land on it within a few frames.
        m_harness->frames(3);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(game->role(i).phase, RoleState::kStanding);
            EXPECT_NEAR(game->m_heroes[static_cast<size_t>(i)]->getPositionY(), 0.38f * kH + kBodyH / 2.f, 1e-3f);
        }
    }
}

TEST_F(ChuanYueModeSceneTest, ATapJumpsTheRowFrontFirstAndASecondTapJumpsAgain) {
    ChuanYueModeScene* game = start(3);
    ASSERT_NE(game, nullptr);
    m_harness->frames(2);
    const float ground = game->m_heroes[0]->getPositionY();
    m_harness->touchDown(1, 400.f, 600.f);
    m_harness->touchUp(1, 400.f, 600.f);
    EXPECT_EQ(game->role(2).phase, RoleState::kRising);
    EXPECT_EQ(game->role(1).phase, RoleState::kStanding);
    EXPECT_EQ(audio()->countEffect("1.mp3"), 1);
    // The others follow 28.8 / 371 s apart (5 frames each).
    m_harness->frames(5);
    EXPECT_EQ(game->role(1).phase, RoleState::kRising);
    EXPECT_EQ(game->role(0).phase, RoleState::kStanding);
    m_harness->frames(5);
    EXPECT_EQ(game->role(0).phase, RoleState::kRising);
    EXPECT_EQ(game->m_cascade, 0);
    // About 206 points up at the top of the arc.
    float peak = 0.f;
    for (int f = 0; f < 40; ++f) {
        m_harness->frame();
        peak = std::max(peak, game->m_heroes[0]->getPositionY() - ground);
    }
    EXPECT_NEAR(peak, 1200.f * 1200.f / 7000.f, 3.f);
    m_harness->advance(1.0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(game->role(i).jumps, 0);

    // Tap, tap, tap: two jumps a hero and no third.
    tap();
    m_harness->frames(2);
    tap();
    EXPECT_EQ(game->role(2).jumps, 2);
    EXPECT_EQ(audio()->countEffect("2.mp3"), 1);
    m_harness->frames(12);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(game->role(i).jumps, 2) << i;
    const float y = game->m_heroes[2]->getPositionY();
    const float t = game->role(2).flightTime;
    m_harness->touchDown(1, 400.f, 600.f);
    m_harness->touchUp(1, 400.f, 600.f);
    EXPECT_EQ(game->role(2).jumps, 2);
    EXPECT_FLOAT_EQ(game->m_heroes[2]->getPositionY(), y);
    EXPECT_FLOAT_EQ(game->role(2).flightTime, t);
}

TEST_F(ChuanYueModeSceneTest, BlocksFollowTheBalanceWalkAndTheShaftComesAfterThree) {
    ChuanYueModeScene* game = start(2);
    ASSERT_NE(game, nullptr);
    game->unscheduleAllCallbacks();   // the blocks are added by hand here
    const float H = kH;
    // Three blocks from a level walk are never all of one kind.
    for (int run = 0; run < 200; ++run) {
        game->m_walkLevel = 0;
        int pairs = 0;
        for (int k = 0; k < 3; ++k) {
            const size_t before = game->m_blocks.size();
            game->m_blockCount = 2;   // not the first after a shaft
            game->addBlock();
            pairs += game->m_blocks.size() - before == 2 ? 1 : 0;
        }
        ASSERT_TRUE(pairs == 1 || pairs == 2) << run;
    }
    // Every pair leaves a gap of 0.2 H between ceiling and floor.
    for (size_t i = 1; i + 1 < game->m_blocks.size(); ++i) {
        eng::Node* a = game->m_blocks[i].get();
        eng::Node* b = game->m_blocks[i + 1].get();
        if (a->getTag() != 2 || b->getTag() != 1) continue;
        EXPECT_NEAR(a->getBoundingBox().getMinY() - b->getBoundingBox().getMaxY(), 0.2f * H, 0.01f);
    }

    // The first block after a shaft: a platform at 0.35 H or a pair with the lowest gap.
    for (int run = 0; run < 30; ++run) {
        game->m_blockCount = 0;
        const size_t before = game->m_blocks.size();
        game->addBlock();
        eng::Node* last = game->m_blocks.back().get();
        if (game->m_blocks.size() - before == 1)
            EXPECT_NEAR(last->getPositionY(), 0.35f * H, 1e-3f);
        else
            EXPECT_NEAR(last->getContentSize().height, 0.38f * H, 1e-3f);
    }

    // A fresh run: the start platform is block 1, the fourth brings the shaft.
    game = start(2);
    ASSERT_NE(game, nullptr);
    for (int k = 0; k < 3; ++k) {
        game->m_lastBlock->setPositionX(-2000.f);
        game->controlCreateBlock();
        EXPECT_FALSE(game->m_inShaft);
    }
    EXPECT_EQ(game->m_blockCount, 4);
    game->m_lastBlock->setPositionX(-2000.f);
    game->controlCreateBlock();
    EXPECT_TRUE(game->m_inShaft);
    EXPECT_EQ(game->m_blockCount, 0);
    EXPECT_GE(game->m_shaftAt, 5);
    EXPECT_LE(game->m_shaftAt, 12);
    EXPECT_EQ(game->m_walkLevel, 4);
    EXPECT_EQ(game->m_walkFrozen, 1);
}

TEST_F(ChuanYueModeSceneTest, TheShaftLedgesAlternateInsideTheCorridor) {
    ChuanYueModeScene* game = start(4);
    ASSERT_NE(game, nullptr);
    game->unscheduleAllCallbacks();
    const size_t before = game->m_blocks.size();
    game->addBlock2();
    eng::Node* wall = game->m_lastBlock.get();
    eng::Node* pillar = game->m_pillar.get();
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(pillar, nullptr);
    EXPECT_FLOAT_EQ(wall->getPositionX(), 1.9f * kW);
    EXPECT_EQ(pillar->getTag(), 2);
    EXPECT_FLOAT_EQ(pillar->getPositionY(), 0.4f * kH);
    EXPECT_FLOAT_EQ(wall->getContentSize().height, pillar->getContentSize().height);
    const float wallTop = wall->getPositionY() + wall->getContentSize().height;
    // Run-in floor, wall, pillar, top-left ledge, first ledge, lid, then the ledges.
    ASSERT_GT(game->m_blocks.size(), before + 8);
    float lastY = 0.42f * kH;
    for (size_t i = before + 6; i < game->m_blocks.size(); ++i) {
        eng::Node* ledge = game->m_blocks[i].get();
        EXPECT_EQ(ledge->getTag(), 2);
        const bool right = (i - before - 6) % 2 == 0;
        const eng::Rect box = ledge->getBoundingBox();
        if (right)
            EXPECT_FLOAT_EQ(box.getMaxX(), wall->getPositionX());
        else
            EXPECT_FLOAT_EQ(box.getMinX(), pillar->getPositionX() + pillar->getContentSize().width);
        EXPECT_GT(box.getMinY(), lastY);
        EXPECT_LT(box.getMaxY(), wallTop);
        lastY = box.getMinY();
        EXPECT_EQ(ledge->getChildrenCount(), 1u);   // the longer strip that shows
    }
}

TEST_F(ChuanYueModeSceneTest, AShaftFromTheApproachToTheReturn) {
    ChuanYueModeScene* game = start(3);
    ASSERT_NE(game, nullptr);
    m_harness->frames(2);
    game->addBlock2();
    eng::Ref<eng::Node> wall = game->m_lastBlock;
    // Keep the corridor bare: no ledges, no lid, no start platform; the wall
    // just inside 0.8 W with the run-in floor under the heroes.
    const float shift = wall->getPositionX() - (0.8f * kW - 1.f);
    for (const auto& b : std::vector<eng::Ref<eng::Node>>(game->m_blocks)) {
        const bool keep = b.get() == wall.get() || b.get() == game->m_pillar.get() ||
                          (b->getTag() == 1 && b->getPositionX() > 100.f);
        if (!keep) {
            std::erase_if(game->m_blocks, [&](const eng::Ref<eng::Node>& x) { return x.get() == b.get(); });
            b->removeFromParent();
            continue;
        }
        b->setPositionX(b->getPositionX() - shift);
    }
    for (int i = 0; i < 3; ++i) game->m_heroes[static_cast<size_t>(i)]->setPositionY(0.2f * kH + kBodyH / 2.f);
    m_harness->frame();
    EXPECT_TRUE(game->m_approach);
    // Taps do nothing while the heroes walk to the wall.
    tap();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(game->role(i).phase, RoleState::kStanding);
    int frames = 0;
    while (!game->m_climbing && frames++ < 300) m_harness->frame();
    ASSERT_TRUE(game->m_climbing);
    EXPECT_EQ(game->m_pillar->getTag(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(game->role(i).shaftStage, RoleState::kOnWall);
        EXPECT_FLOAT_EQ(game->m_heroes[static_cast<size_t>(i)]->getRotation(), -90.f);
        EXPECT_NEAR(game->m_heroes[static_cast<size_t>(i)]->getPositionX(), wall->getPositionX() - kBodyH / 2.f, 1e-3f);
    }
    // The shaft sinks by fixed steps.
    const float y0 = wall->getPositionY();
    m_harness->frame();
    EXPECT_NEAR(wall->getPositionY(), y0 - 7.95f, 1e-3f);

    // A tap sends the row across to the left wall, front hero first, and back.
    tap();
    EXPECT_EQ(audio()->countEffect("3.mp3"), 1);
    EXPECT_FLOAT_EQ(game->m_heroes[2]->getScaleY(), -1.f);
    tap();   // ignored while the front hero is on its way
    EXPECT_EQ(audio()->countEffect("4.mp3"), 0);
    m_harness->advance(0.4);
    const float pillarRight = game->m_pillar->getPositionX() + game->m_pillar->getContentSize().width;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(game->m_heroes[static_cast<size_t>(i)]->getPositionX(), pillarRight + kBodyH / 2.f, 1e-3f);
    tap();
    EXPECT_EQ(audio()->countEffect("4.mp3"), 1);
    m_harness->advance(0.4);

    // Up on the top the run goes on; the heroes walk back to their places.
    frames = 0;
    while (!game->m_topReached && frames++ < 1200) m_harness->frame();
    ASSERT_TRUE(game->m_topReached);
    EXPECT_FALSE(game->m_climbing);
    EXPECT_EQ(wall->getTag(), 1);
    frames = 0;
    while (!game->m_returning && frames++ < 600) m_harness->frame();
    ASSERT_TRUE(game->m_returning);
    EXPECT_FALSE(game->m_inShaft);
    EXPECT_FLOAT_EQ(game->m_scrollFactor, 1.5f);
    tap();   // nothing while they walk back
    EXPECT_EQ(audio()->countEffect("1.mp3"), 0);
    frames = 0;
    while (game->m_returning && frames++ < 600) m_harness->frame();
    EXPECT_FALSE(game->m_returning);
    EXPECT_FALSE(game->m_gameOver);
    EXPECT_FLOAT_EQ(game->m_scrollFactor, 1.f);
    EXPECT_LE(game->m_heroes[0]->getPositionX(), game->m_homeX);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(game->role(i).shaftStage, RoleState::kNormal);
        EXPECT_FLOAT_EQ(game->m_heroes[static_cast<size_t>(i)]->getRotation(), 0.f);
    }
}

TEST_F(ChuanYueModeSceneTest, LandingsAndSideHits) {
    ChuanYueModeScene* game = start(2);
    ASSERT_NE(game, nullptr);
    game->unscheduleAllCallbacks();
    eng::Sprite* hero = game->m_heroes[0].get();
    for (auto& b : game->m_blocks) b->removeFromParent();
    game->m_blocks.clear();
    eng::Node* floor = block(game, hero->getPositionX() - 5.f, 0.f, 100.f, 300.f, 1);
    struct Case {
        float y;
        int phase;
        int phaseAfter;
        bool crash;
    };
    const Case cases[] = {
        {300.f + 22.f + 49.f, RoleState::kFalling, RoleState::kStanding, false},   // caught
        {300.f + 22.f + 51.f, RoleState::kFalling, RoleState::kFalling, false},    // still above
        {300.f + 10.f, RoleState::kRising, RoleState::kRising, false},             // rising through its top
        {299.f, RoleState::kRising, RoleState::kRising, true},                     // below the top: a side hit
        {400.f, RoleState::kStanding, RoleState::kStanding, false},                // no fall starts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        game->m_gameOver = false;
        hero->setPositionY(c.y);
        game->role(0).phase = c.phase;
        game->checkRolePosition(0);
        EXPECT_EQ(game->role(0).phase, c.phaseAfter);
        EXPECT_EQ(game->m_gameOver, c.crash);
        if (c.phaseAfter == RoleState::kStanding && c.phase == RoleState::kFalling) {
            EXPECT_FLOAT_EQ(hero->getPositionY(), 300.f + 22.f);
        }
    }
    // Off every floor a standing hero starts to fall.
    floor->setPositionX(500.f);
    game->m_gameOver = false;
    game->role(0).phase = RoleState::kStanding;
    game->checkRolePosition(0);
    EXPECT_EQ(game->role(0).phase, RoleState::kFalling);
}

TEST_F(ChuanYueModeSceneTest, CrashesGoStraightToTheResultScreenOnce) {
    ChuanYueModeScene* game = start(3);
    ASSERT_NE(game, nullptr);
    m_harness->frames(2);
    game->m_time = 30.0;   // long enough for an offer in other modes
    // A ceiling on two heroes at once.
    eng::Sprite* a = game->m_heroes[0].get();
    eng::Sprite* b = game->m_heroes[1].get();
    block(game, a->getPositionX() - 10.f, a->getPositionY(), b->getPositionX() - a->getPositionX() + 20.f, 50.f, 2);
    m_harness->frame();
    EXPECT_TRUE(game->m_gameOver);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 2);
    const double at = game->m_time;
    m_harness->advance(0.5);
    EXPECT_DOUBLE_EQ(game->m_time, at);
    EXPECT_EQ(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
    m_harness->advance(0.35);
    EXPECT_NE(dynamic_cast<GameOverLayer*>(game->getChildByTag(BaseGameLayer::kTagResultScreen)), nullptr);
    EXPECT_TRUE(childrenOf<ResurrectionUI>(game).empty());
    EXPECT_EQ(game->m_resurrectionCount, 0);
    // Taps do nothing now.
    tap();
    EXPECT_EQ(audio()->countEffect("1.mp3"), 0);
}

TEST_F(ChuanYueModeSceneTest, AnUntouchedRunEndsAtTheFirstBlock) {
    ChuanYueModeScene* game = start(2);
    ASSERT_NE(game, nullptr);
    int frames = 0;
    while (!game->m_gameOver && frames++ < 60 * 20) m_harness->frame();
    ASSERT_TRUE(game->m_gameOver);
    EXPECT_NEAR(game->m_time, frames / 60.0, 2.0 / 60.0);
    m_harness->advance(0.9);
    EXPECT_NE(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
}

TEST_F(ChuanYueModeSceneTest, OneCoinAtATimeForAnyHero) {
    ChuanYueModeScene* game = start(3);
    ASSERT_NE(game, nullptr);
    game->unscheduleAllCallbacks();
    store()->setBoolForKey(kKeyShowCoinsInGame, false);
    for (int i = 0; i < 30; ++i) game->addCoins(eng::Vec2(300.f, 300.f));
    EXPECT_EQ(game->m_coin, nullptr);
    store()->setBoolForKey(kKeyShowCoinsInGame, true);
    for (int i = 0; i < 30; ++i) game->addCoins(eng::Vec2(300.f, 300.f));
    ASSERT_NE(game->m_coin, nullptr);
    EXPECT_EQ(childrenOf<eng::Sprite>(game).size(), 3u + 1u);
    EXPECT_GE(game->m_coin->getPositionX(), 300.f + 40.f);
    EXPECT_LE(game->m_coin->getPositionX(), 300.f + 9.f * 40.f);
    game->m_coin->setPosition(game->m_heroes[1]->getPosition());
    const int coins = state()->m_gameCoins;
    game->checkConis();
    EXPECT_EQ(game->m_coin, nullptr);
    EXPECT_EQ(state()->m_gameCoins, coins + 1);
    EXPECT_EQ(audio()->countEffect("COIN.mp3"), 1);
}

TEST_F(ChuanYueModeSceneTest, TheClockShowsSecondsWithThreeDecimals) {
    ChuanYueModeScene* game = start(2);
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->m_scoreLabel, nullptr);
    EXPECT_EQ(game->m_scoreLabel->getAnchorPoint(), eng::Vec2(1.f, 1.f));
    game->m_time = 0.0;
    m_harness->frames(45);
    EXPECT_EQ(game->m_scoreLabel->getString(), "0.750''");
}
