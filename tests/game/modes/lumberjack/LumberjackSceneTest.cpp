// The Lumberjack mode played headless: the tree's layout, the drain and the
// refill, chops and side changes, branch deaths, the empty bar, the revive
// and the coins.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/LoadingBar.h"
#include "game/core/GameModeConfig.h"
#include "game/modes/lumberjack/LumberjackScene.h"
#include "tests/game/run/RunTestEnv.h"

namespace {

class LumberjackSceneTest : public RunTestEnv {
protected:
    // The hero's picture: a head 150 above the ground, so that a branch that
    // came down just above it is not on the log that flies away.
    static constexpr float kHw = 120.f, kHh = 150.f;
    static constexpr float W = 680.f, H = 1136.f;

    void SetUp() override {
        RunTestEnv::SetUp();
        for (int hero = 1; hero <= 10; ++hero)
            for (int f = 0; f < 2; ++f)
                addFrame(eng::formatString("lumber_role%d_%02d.png", hero, f), static_cast<int>(kHw),
                         static_cast<int>(kHh));
        addFrame("lumber_loadbar.png", 400, 28);
        addFrame("lumber_loadbar_bg.png", 412, 40);
        addFrame("warning_box.png", 60, 60);
        addFrame("grave.png", 60, 72);
        for (const char* file : {"bomb3.plist", "coins.plist"}) {
            std::ifstream in(std::string(BRISKO_ASSET_DIR) + "/" + file, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            m_harness->writeAsset(file, text.str());
        }
        state()->m_curMode = LumberjackScene::kModeId;
        // Another suite in this binary may have unhooked the mode's builder.
        if (!GameModeConfig::hasModeScene(LumberjackScene::kModeId))
            GameModeConfig::registerModeScene(LumberjackScene::kModeId,
                                              [](const ModeSceneArgs&) { return LumberjackScene::createScene(); });
    }

    LumberjackScene* start(int difficulty) {
        state()->m_curDifficulty = difficulty;
        eng::Scene* scene = GameModeConfig::getCurModeScene();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        m_harness->runScene(scene);
        return findLayer<LumberjackScene>();
    }

    static float head(LumberjackScene* game) { return game->m_hero->getPositionY() + kHh / 2.f; }

    // Puts a branch on one side, `above` points over the hero's head.
    static eng::Scale9Sprite* branchAt(LumberjackScene* game, size_t index, bool left, float above) {
        eng::Scale9Sprite* branch = game->m_branches.at(index).get();
        const float len = branch->getContentSize().width;
        branch->setPosition(W / 2.f + (left ? -len / 2.f : len / 2.f), head(game) + above);
        return branch;
    }

    // A tap on the left or right half, at mid height.
    void tapSide(bool left) { m_harness->tap(left ? W * 0.25f : W * 0.75f, H * 0.5f); }
};

} // namespace

TEST_F(LumberjackSceneTest, TreeAndDrainFollowTheDifficulty) {
    struct Case {
        int difficulty;
        float drain;
    };
    for (const Case& c : {Case{2, 0.27f}, Case{6, 0.55f}}) {
        SCOPED_TRACE(c.difficulty);
        LumberjackScene* game = start(c.difficulty);
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(game->m_hasPauseButton);
        // Every frame the drain grows by 0.0001 n and the bar loses it.
        EXPECT_NEAR(game->m_drain, c.drain, 1e-5f);
        const float percent = game->timePercent();
        m_harness->frame();
        EXPECT_NEAR(game->m_drain, c.drain + 0.0001f * c.difficulty, 1e-5f);
        EXPECT_NEAR(game->timePercent(), percent - game->m_drain, 1e-4f);
        EXPECT_EQ(game->m_scoreLabel->getString(), "0");

        eng::Node* trunk = BaseLayer::getChild(game, "TrunkUp");
        ASSERT_NE(trunk, nullptr);
        EXPECT_FLOAT_EQ(trunk->getPositionY(), 0.1f * H + 50.f);
        EXPECT_EQ(trunk->getContentSize(), eng::Size(100.f, H));
        EXPECT_EQ(trunk->getAnchorPoint(), eng::Vec2(0.5f, 0.f));

        // The hero starts left of the trunk, 0.3 w from its side, on the ground.
        EXPECT_FLOAT_EQ(game->m_hero->getPositionX(), W / 2.f - 50.f - 0.3f * kHw);
        EXPECT_FLOAT_EQ(game->m_hero->getPositionY(), 0.1f * H + kHh / 2.f);
        EXPECT_FALSE(game->m_hero->isFlippedX());

        // Branches every 200 points from 220 above the head, up past the top.
        const auto& branches = game->m_branches;
        ASSERT_GE(branches.size(), 4u);
        for (size_t i = 0; i < branches.size(); ++i) {
            eng::Scale9Sprite* b = branches[i].get();
            EXPECT_FLOAT_EQ(b->getPositionY(), 0.1f * H + 20.f + kHh + 200.f * (i + 1)) << i;
            const float len = b->getContentSize().width;
            EXPECT_GE(len, 50.f + 0.4f * kHw);
            EXPECT_LT(len, 50.f + 0.4f * kHw + 0.7f * kHw);
            EXPECT_FLOAT_EQ(b->getContentSize().height, 25.f);
            // The inner end is on the trunk's centre line.
            EXPECT_NEAR(std::fabs(b->getPositionX() - W / 2.f), len / 2.f, 1e-3f);
        }
        EXPECT_GT(branches.back()->getPositionY() - 100.f, H);
        EXPECT_LE(branches[branches.size() - 2]->getPositionY() - 100.f, H);
    }
}

TEST_F(LumberjackSceneTest, AnUntouchedRunEndsWhenTheBarIsEmpty) {
    LumberjackScene* game = start(2);
    ASSERT_NE(game, nullptr);
    int frames = 1;
    while (!game->m_isGameOver && frames < 1000) {
        m_harness->frame();
        ++frames;
    }
    // 0.27 + 0.0002 t percent in frame t: empty in frame 330.
    EXPECT_NEAR(frames, 330, 1);
    EXPECT_FLOAT_EQ(game->timePercent(), 0.f);
    EXPECT_TRUE(game->m_isDeathPending);
    // No explosion and no grave for an empty bar.
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);
    EXPECT_EQ(BaseLayer::getChild(game, "GraveSprite"), nullptr);
    EXPECT_TRUE(game->m_hero->isVisible());
    m_harness->advance(0.7);
    EXPECT_EQ(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
    m_harness->advance(0.15);
    // 0 chops gained less than 10 since the last offer: the result screen.
    EXPECT_EQ(game->m_resurrectionCount, 1);
    EXPECT_NE(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
    EXPECT_TRUE(childrenOf<ResurrectionUI>(game).empty());
}

TEST_F(LumberjackSceneTest, AChopOnTheHerosSideCountsRefillsAndLowersTheTree) {
    store()->setBoolForKey(kKeyShowCoinsInGame, true);
    LumberjackScene* game = start(2);
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 60 && game->m_coins.empty(); ++i) game->addCoins(1.f);
    ASSERT_FALSE(game->m_coins.empty());
    const float coinY = game->m_coins.front()->getPositionY();
    std::vector<float> branchY;
    for (const auto& b : game->m_branches) branchY.push_back(b->getPositionY());
    const float heroX = game->m_hero->getPositionX();
    game->m_timeBar->setPercent(50.f);

    m_harness->touchDown(1, W * 0.25f, H * 0.5f);
    EXPECT_FALSE(game->m_canChop);
    EXPECT_EQ(audio()->countEffect("cut.mp3"), 1);
    // Tapping the side the hero stands on chops without moving.
    EXPECT_FLOAT_EQ(game->m_hero->getPositionX(), heroX);
    m_harness->touchUp(1, W * 0.25f, H * 0.5f);
    // A second tap during the chop is refused.
    m_harness->touchDown(2, W * 0.25f, H * 0.5f);
    m_harness->touchUp(2, W * 0.25f, H * 0.5f);
    EXPECT_EQ(audio()->countEffect("cut.mp3"), 1);

    float before = game->timePercent();
    int frames = 0;
    while (game->m_chops == 0 && frames < 30) {
        before = game->timePercent();
        m_harness->frame();
        ++frames;
    }
    ASSERT_EQ(game->m_chops, 1);
    // The frame's drain is taken, and 11.4 times the drain given back.
    EXPECT_NEAR(game->timePercent() - before, 10.4f * game->m_drain, 1e-3f);
    EXPECT_EQ(game->m_scoreLabel->getString(), "1");
    EXPECT_TRUE(game->m_canChop);
    for (size_t i = 0; i < branchY.size(); ++i)
        EXPECT_FLOAT_EQ(game->m_branches[i]->getPositionY(), branchY[i] - 100.f) << i;
    EXPECT_FLOAT_EQ(game->m_coins.front()->getPositionY(), coinY - 100.f);
    EXPECT_FLOAT_EQ(BaseLayer::getChild(game, "TrunkUp")->getPositionY(), 0.1f * H + 50.f);
}

TEST_F(LumberjackSceneTest, AChopRefillsElevenTimesTheDrainButNotPastFull) {
    LumberjackScene* game = start(2);
    ASSERT_NE(game, nullptr);
    game->m_timeBar->setPercent(99.f);
    tapSide(true);
    for (int i = 0; i < 30 && game->m_chops == 0; ++i) m_harness->frame();
    ASSERT_EQ(game->m_chops, 1);
    // About 3.1 percent at the start: a nearly full bar is full again.
    EXPECT_NEAR(11.4f * game->m_drain, 3.1f, 0.05f);
    EXPECT_FLOAT_EQ(game->timePercent(), 100.f);
}

TEST_F(LumberjackSceneTest, SideChangesMoveAndFlipTheHero) {
    LumberjackScene* game = start(3);
    ASSERT_NE(game, nullptr);
    // Keep the branches out of the way.
    for (auto& b : game->m_branches) b->setPositionY(b->getPositionY() + 2000.f);
    tapSide(false);
    EXPECT_FALSE(game->m_onLeft);
    EXPECT_TRUE(game->m_hero->isFlippedX());
    EXPECT_FLOAT_EQ(game->m_hero->getPositionX(), W / 2.f + 50.f + 0.4f * kHw);
    m_harness->advance(0.2);
    ASSERT_EQ(game->m_chops, 1);
    tapSide(true);
    EXPECT_TRUE(game->m_onLeft);
    EXPECT_FALSE(game->m_hero->isFlippedX());
    // Later left places are 0.4 w from the trunk, not 0.3 w.
    EXPECT_FLOAT_EQ(game->m_hero->getPositionX(), W / 2.f - 50.f - 0.4f * kHw);
}

TEST_F(LumberjackSceneTest, ABranchComingDownOnTheHeroKills) {
    struct Case {
        float above;
        bool kills;
    };
    // Measured before the chop's move (the lowest branch, on the other side,
    // flies away with the log first).
    for (const Case& c : {Case{100.f, true}, Case{101.f, false}}) {
        SCOPED_TRACE(c.above);
        LumberjackScene* game = start(2);
        ASSERT_NE(game, nullptr);
        branchAt(game, 0, false, -80.f);
        eng::Scale9Sprite* branch = branchAt(game, 1, true, c.above);
        const int crashes = audio()->countEffect("crash.mp3"), cuts = audio()->countEffect("cut.mp3");
        tapSide(true);
        m_harness->advance(0.15);
        EXPECT_EQ(game->m_isDeathPending, c.kills);
        if (!c.kills) {
            EXPECT_EQ(game->m_chops, 1);
            continue;
        }
        // The chop that kills does not count.
        EXPECT_EQ(game->m_chops, 0);
        EXPECT_EQ(game->m_killer.get(), branch);
        EXPECT_EQ(audio()->countEffect("crash.mp3"), crashes + 1);
        EXPECT_FALSE(game->m_hero->isVisible());
        eng::Node* grave = BaseLayer::getChild(game, "GraveSprite");
        ASSERT_NE(grave, nullptr);
        EXPECT_FLOAT_EQ(grave->getPositionY(), 0.1f * H);
        EXPECT_EQ(childrenOf<eng::ParticleSystem>(branch).size(), 1u);
        // Taps are refused while dead.
        tapSide(true);
        EXPECT_EQ(audio()->countEffect("cut.mp3"), cuts + 1);
        m_harness->advance(0.8);
        EXPECT_NE(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
    }
}

TEST_F(LumberjackSceneTest, TheOtherSideOfTheTrunkIsSafeFromAComingBranch) {
    LumberjackScene* game = start(2);
    ASSERT_NE(game, nullptr);
    branchAt(game, 0, false, 50.f);
    tapSide(true);
    m_harness->advance(0.15);
    EXPECT_FALSE(game->m_isDeathPending);
    EXPECT_EQ(game->m_chops, 1);
}

TEST_F(LumberjackSceneTest, ASideChangeIntoABranchKillsBeforeAnyChop) {
    LumberjackScene* game = start(2);
    ASSERT_NE(game, nullptr);
    eng::Scale9Sprite* branch = branchAt(game, 0, false, -80.f);
    tapSide(false);
    EXPECT_TRUE(game->m_isGameOver);
    EXPECT_EQ(game->m_killer.get(), branch);
    EXPECT_EQ(audio()->countEffect("cut.mp3"), 0);
    m_harness->advance(0.3);
    EXPECT_EQ(game->m_chops, 0);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
}

TEST_F(LumberjackSceneTest, ReviveMirrorsTheHeroOffTheBranchWithAFullBar) {
    LumberjackScene* game = start(2);
    ASSERT_NE(game, nullptr);
    game->m_chops = 12;
    branchAt(game, 0, true, 60.f);
    tapSide(true);
    m_harness->advance(1.0);
    auto offers = childrenOf<ResurrectionUI>(game);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_TRUE(game->m_isPaused);
    const float leftX = game->m_hero->getPositionX();
    const float drain = game->m_drain;

    offers[0]->videoCompleted(nullptr);
    EXPECT_FLOAT_EQ(game->m_hero->getPositionX(), W - leftX);
    EXPECT_TRUE(game->m_hero->isFlippedX());
    EXPECT_FALSE(game->m_onLeft);
    EXPECT_TRUE(game->m_hero->isVisible());
    EXPECT_EQ(BaseLayer::getChild(game, "GraveSprite"), nullptr);
    EXPECT_EQ(game->m_killer.get(), nullptr);
    EXPECT_FLOAT_EQ(game->timePercent(), 100.f);
    // Nothing drains during the countdown; then play goes on with the grown drain.
    m_harness->advance(2.9);
    EXPECT_FLOAT_EQ(game->timePercent(), 100.f);
    m_harness->advance(0.3);
    EXPECT_FALSE(game->m_isPaused);
    EXPECT_LT(game->timePercent(), 100.f);
    EXPECT_GE(game->m_drain, drain);
    tapSide(false);
    m_harness->advance(0.15);
    EXPECT_EQ(game->m_chops, 13);
}

TEST_F(LumberjackSceneTest, AtMostThreeCoinsAndMissedOnesStillCount) {
    LumberjackScene* game = start(2);
    ASSERT_NE(game, nullptr);
    // Off: never a coin.
    for (int i = 0; i < 40; ++i) game->addCoins(1.f);
    EXPECT_TRUE(game->m_coins.empty());
    store()->setBoolForKey(kKeyShowCoinsInGame, true);
    for (int i = 0; i < 100; ++i) game->addCoins(1.f);
    ASSERT_EQ(game->m_coins.size(), 3u);
    for (const auto& coin : game->m_coins) {
        EXPECT_FLOAT_EQ(coin->getPositionY(), 1.2f * H);
        const float d = std::fabs(coin->getPositionX() - W / 2.f);
        EXPECT_GE(d, 60.f);
        EXPECT_LT(d, 60.f + 0.9f * kHw);
    }
    // One lands on the hero: collected.
    game->m_coins[1]->setPosition(game->m_hero->getPosition());
    const int coins = state()->m_gameCoins;
    m_harness->frame();
    EXPECT_EQ(game->m_coins.size(), 2u);
    EXPECT_EQ(state()->m_gameCoins, coins + 1);
    EXPECT_EQ(audio()->countEffect("COIN.mp3"), 1);
    // A third one that went past the hero uncollected still holds its place.
    for (int i = 0; i < 100; ++i) game->addCoins(1.f);
    ASSERT_EQ(game->m_coins.size(), 3u);
    for (auto& coin : game->m_coins) coin->setPositionY(-500.f);
    for (int i = 0; i < 100; ++i) game->addCoins(1.f);
    EXPECT_EQ(game->m_coins.size(), 3u);
}

TEST_F(LumberjackSceneTest, LowTimeFrameBlinksAndComesBackEverySecond) {
    LumberjackScene* game = start(2);
    ASSERT_NE(game, nullptr);
    m_harness->frame();
    EXPECT_EQ(BaseLayer::getChild(game, "WarningUI"), nullptr);
    game->m_timeBar->setPercent(20.f);
    m_harness->frame();
    eng::Node* first = BaseLayer::getChild(game, "WarningUI");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getColor(), eng::Color3B(255, 78, 80));
    EXPECT_EQ(first->getContentSize(), eng::Size(W - 5.f, H - 5.f));
    eng::Ref<eng::Node> keep(first);
    m_harness->advance(1.05);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_NE(BaseLayer::getChild(game, "WarningUI"), nullptr);
}

TEST_F(LumberjackSceneTest, ThePauseButtonPausesWithoutAChop) {
    LumberjackScene* game = start(2);
    ASSERT_NE(game, nullptr);
    // The button (72 x 72 at scale 0.7) hangs from (15, top - 15).
    m_harness->tap(15.f + 20.f, H - 15.f - 20.f);
    EXPECT_TRUE(game->m_isPaused);
    EXPECT_EQ(childrenOf<GamePause>(game).size(), 1u);
    EXPECT_EQ(audio()->countEffect("cut.mp3"), 0);
    const float percent = game->timePercent();
    m_harness->advance(1.0);
    EXPECT_FLOAT_EQ(game->timePercent(), percent);
    tapSide(true);
    EXPECT_EQ(audio()->countEffect("cut.mp3"), 0);
}
