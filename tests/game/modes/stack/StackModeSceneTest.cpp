// The Stack mode played headless: the slide, drops with their snap, trim and
// falling overhang, the end of the run, the tower's scroll and block limit,
// the hero's hop and the coin.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "game/core/GameModeConfig.h"
#include "game/modes/stack/StackModeScene.h"
#include "tests/game/run/RunTestEnv.h"

namespace {

class StackModeSceneTest : public RunTestEnv {
protected:
    static constexpr float W = 680.f, H = 1136.f;

    void SetUp() override {
        RunTestEnv::SetUp();
        // Another suite in this binary may have unhooked the mode's builder.
        if (!GameModeConfig::hasModeScene(StackModeScene::kModeId))
            GameModeConfig::registerModeScene(StackModeScene::kModeId, [](const ModeSceneArgs& a) {
                return StackModeScene::createScene(a.seconds);
            });
    }

    StackModeScene* start(int difficulty) {
        state()->m_curMode = StackModeScene::kModeId;
        state()->m_curDifficulty = difficulty;
        eng::Scene* scene = GameModeConfig::getCurModeScene();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        m_harness->runScene(scene);
        m_harness->frame();   // the first step puts the hero on the top block
        return findLayer<StackModeScene>();
    }

    static eng::LayerColor* block(StackModeScene* game, size_t fromTop) {
        return game->m_blocks[game->m_blocks.size() - 1 - fromTop].get();
    }

    // Stops the sliding block `offset` points right of the one below and taps.
    void drop(StackModeScene* game, float offset) {
        block(game, 0)->setPositionX(block(game, 1)->getPositionX() + offset);
        m_harness->touchDown(1, W / 2.f, H / 2.f);
        m_harness->touchUp(1, W / 2.f, H / 2.f);
    }

    int tapSounds() const {
        int n = 0;
        for (int i = 1; i <= 6; ++i) n += audio()->countEffect(eng::formatString("%d.mp3", i));
        return n;
    }
};

} // namespace

TEST_F(StackModeSceneTest, TwoBlocksAndASlideTimedByTheDifficulty) {
    struct Case {
        int difficulty;
        float leg;
    };
    for (const Case& c : {Case{2, 1.8f}, Case{6, 0.6f}}) {
        SCOPED_TRACE(c.difficulty);
        StackModeScene* game = start(c.difficulty);
        ASSERT_NE(game, nullptr);
        EXPECT_FLOAT_EQ(game->m_legSeconds, c.leg);
        EXPECT_TRUE(game->m_hasPauseButton);
        EXPECT_EQ(game->m_scoreLabel->getString(), "0");
        ASSERT_EQ(game->m_blocks.size(), 2u);
        EXPECT_EQ(game->m_blockCount, 2);
        const float b = 0.5f * W;
        for (size_t i = 0; i < 2; ++i) {
            eng::LayerColor* bl = game->m_blocks[i].get();
            EXPECT_EQ(bl->getContentSize(), eng::Size(b, 0.06f * H));
            EXPECT_FLOAT_EQ(bl->getPositionY(), 0.15f * H + 0.06f * H * i);
            EXPECT_EQ(bl->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
        }
        EXPECT_FLOAT_EQ(game->m_blocks[0]->getPositionX(), 0.5f * W);
        // The top block starts off the left edge and crosses in one leg.
        const float step = (W + 0.2f * b) / c.leg / 60.f;
        EXPECT_NEAR(block(game, 0)->getPositionX(), -0.1f * b, 2.01f * step);
        m_harness->advance(c.leg / 2.f);
        EXPECT_NEAR(block(game, 0)->getPositionX(), W / 2.f, 2.01f * step);
        m_harness->advance(c.leg / 2.f);
        EXPECT_NEAR(block(game, 0)->getPositionX(), W + 0.1f * b, 2.01f * step);
        m_harness->advance(c.leg / 2.f);
        EXPECT_NEAR(block(game, 0)->getPositionX(), W / 2.f, 2.01f * step);
        // The hero rides on it (placed before the frame's slide step).
        eng::LayerColor* top = block(game, 0);
        EXPECT_NEAR(game->m_hero->getPositionX(), top->getPositionX(), 2.01f * step);
        EXPECT_FLOAT_EQ(game->m_hero->getPositionY(), top->getPositionY() + 0.03f * H);
    }
}

TEST_F(StackModeSceneTest, ADropWithinThreePointsLandsExactly) {
    StackModeScene* game = start(2);
    ASSERT_NE(game, nullptr);
    drop(game, -2.9f);
    ASSERT_FALSE(game->m_gameOver);
    EXPECT_EQ(game->m_score, 1);
    EXPECT_EQ(game->m_scoreLabel->getString(), "1");
    EXPECT_EQ(tapSounds(), 1);
    eng::LayerColor* placed = block(game, 1);
    EXPECT_FLOAT_EQ(placed->getPositionX(), 0.5f * W);
    EXPECT_FLOAT_EQ(placed->getContentSize().width, 0.5f * W);
    // The third block stands at 0.27 H, as wide as the one below.
    ASSERT_EQ(game->m_blocks.size(), 3u);
    EXPECT_FLOAT_EQ(block(game, 0)->getPositionY(), 0.27f * H);
    EXPECT_FLOAT_EQ(block(game, 0)->getContentSize().width, 0.5f * W);
    // The piece that falls has no width.
    const auto pieces = childrenOf<eng::LayerColor>(game);
    ASSERT_FALSE(pieces.empty());
    EXPECT_FLOAT_EQ(pieces.back()->getContentSize().width, 0.f);
}

TEST_F(StackModeSceneTest, TheOverhangIsCutAndFallsOnItsSide) {
    StackModeScene* game = start(3);
    ASSERT_NE(game, nullptr);
    const float w = 0.5f * W, x = 0.5f * W;
    drop(game, 100.f);
    ASSERT_EQ(game->m_score, 1);
    eng::LayerColor* placed = block(game, 1);
    EXPECT_FLOAT_EQ(placed->getContentSize().width, w - 100.f);
    EXPECT_FLOAT_EQ(placed->getPositionX(), x + 50.f);
    EXPECT_FLOAT_EQ(block(game, 0)->getContentSize().width, w - 100.f);
    // It hung over the right edge: the piece spans the two right edges.
    eng::LayerColor* piece = childrenOf<eng::LayerColor>(game).back();
    EXPECT_FLOAT_EQ(piece->getContentSize().width, 100.f);
    EXPECT_FLOAT_EQ(piece->getPositionX(), x + w / 2.f + 50.f);
    EXPECT_FLOAT_EQ(piece->getPositionY(), placed->getPositionY());
    EXPECT_EQ(piece->getColor(), placed->getColor());
    // It falls, turns and fades for a second, then it is gone.
    eng::Ref<eng::LayerColor> keep(piece);
    m_harness->advance(0.5);
    EXPECT_LT(piece->getPositionY(), placed->getPositionY() - 0.1f * H);
    EXPECT_LT(piece->getOpacity(), 200);
    m_harness->advance(0.6);
    EXPECT_EQ(piece->getParent(), nullptr);

    // Left of the block below: the piece spans the two left edges.
    m_harness->advance(0.3);
    const float w2 = block(game, 1)->getContentSize().width, x2 = block(game, 1)->getPositionX();
    drop(game, -40.f);
    ASSERT_EQ(game->m_score, 2);
    piece = childrenOf<eng::LayerColor>(game).back();
    EXPECT_FLOAT_EQ(piece->getContentSize().width, 40.f);
    EXPECT_FLOAT_EQ(piece->getPositionX(), x2 - w2 / 2.f - 20.f);
    EXPECT_FLOAT_EQ(block(game, 1)->getPositionX(), x2 - 20.f);
}

TEST_F(StackModeSceneTest, TwoPointsOfOverlapIsTheLeastThatHolds) {
    const float w = 0.5f * W;
    {
        StackModeScene* game = start(2);
        ASSERT_NE(game, nullptr);
        drop(game, w - 2.f);
        ASSERT_FALSE(game->m_gameOver);
        EXPECT_FLOAT_EQ(block(game, 0)->getContentSize().width, 2.f);
    }
    StackModeScene* game = start(2);
    ASSERT_NE(game, nullptr);
    const int sounds = tapSounds();
    drop(game, w - 1.9f);
    EXPECT_TRUE(game->m_gameOver);
    EXPECT_EQ(game->m_score, 0);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    // The tap that ends the run still sounds; the next tap does nothing at all.
    EXPECT_EQ(tapSounds(), sounds + 1);
    const size_t blocks = game->m_blocks.size();
    drop(game, 0.f);
    EXPECT_EQ(tapSounds(), sounds + 1);
    EXPECT_EQ(game->m_blocks.size(), blocks);
    EXPECT_EQ(game->m_score, 0);
    // 0.8 s later the result screen, never an offer.
    m_harness->advance(0.7);
    EXPECT_EQ(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
    m_harness->advance(0.15);
    EXPECT_NE(game->getChildByTag(BaseGameLayer::kTagResultScreen), nullptr);
    EXPECT_TRUE(childrenOf<ResurrectionUI>(game).empty());
    EXPECT_TRUE(game->m_isGameOver);
}

TEST_F(StackModeSceneTest, TheTowerScrollsFromTheSeventhBlockAndKeepsEleven) {
    StackModeScene* game = start(4);
    ASSERT_NE(game, nullptr);
    std::vector<float> towerY;
    for (int i = 0; i < 12; ++i) {
        drop(game, 0.f);
        m_harness->advance(0.25);
        towerY.push_back(game->m_tower->getPositionY());
        EXPECT_LE(game->m_blocks.size(), StackModeScene::kMaxBlocks);
    }
    EXPECT_EQ(game->m_score, 12);
    EXPECT_EQ(game->m_blockCount, 14);
    // Blocks 3 to 6 stand below half the height; the seventh scrolls by 0.01 H.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(towerY[static_cast<size_t>(i)], 0.f) << i;
    EXPECT_NEAR(towerY[4], -0.01f * H, 1e-3f);
    EXPECT_NEAR(towerY[5], -0.07f * H, 1e-3f);
    // The newest block's centre is at half the screen height.
    eng::LayerColor* top = block(game, 0);
    EXPECT_NEAR(top->getPositionY() + game->m_tower->getPositionY(), 0.5f * H, 1e-3f);
    EXPECT_EQ(game->m_blocks.size(), 11u);
}

TEST_F(StackModeSceneTest, TheHeroHopsToTheBlockItPlaced) {
    StackModeScene* game = start(2);
    ASSERT_NE(game, nullptr);
    const float startX = game->m_hero->getPositionX();
    drop(game, 0.f);
    EXPECT_TRUE(game->m_heroJumping);
    EXPECT_TRUE(game->m_hero->isFlippedX());
    m_harness->advance(0.1);
    // Half way up its hop to the left edge, where the next block comes from.
    EXPECT_NEAR(game->m_hero->getPositionY(), block(game, 1)->getPositionY() + 0.09f * H, 1.f);
    EXPECT_NEAR(game->m_hero->getPositionX(), startX / 2.f, 0.5f);
    m_harness->advance(0.15);
    EXPECT_FALSE(game->m_heroJumping);
    EXPECT_FALSE(game->m_hero->isFlippedX());
    // Riding the new block, one frame's slide behind it.
    EXPECT_NEAR(game->m_hero->getPositionX(), block(game, 0)->getPositionX(), 8.f);
    EXPECT_FLOAT_EQ(game->m_hero->getPositionY(), block(game, 0)->getPositionY() + 0.03f * H);
}

TEST_F(StackModeSceneTest, CoinsFromTheSixthBlockOnOneAtATime) {
    store()->setBoolForKey(kKeyShowCoinsInGame, false);
    StackModeScene* game = start(2);
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 3; ++i) {
        drop(game, 0.f);
        m_harness->advance(0.25);
        EXPECT_EQ(game->m_coin, nullptr) << "drop " << i + 1;
    }
    // From six blocks on, one drop in five places a coin, even with coins off.
    for (int i = 0; i < 60 && !game->m_coin; ++i) game->addCoins(eng::Vec2(0.5f * W, 0.56f * H));
    ASSERT_NE(game->m_coin, nullptr);
    eng::Sprite* coin = game->m_coin;
    for (int i = 0; i < 60; ++i) game->addCoins(eng::Vec2(10.f, 10.f));
    EXPECT_EQ(game->m_coin, coin);
    EXPECT_EQ(coin->getPosition(), eng::Vec2(0.5f * W, 0.56f * H));
    // The hero's box is centred on its feet.
    const eng::Vec2 feet = game->m_tower->convertToWorldSpace(game->m_hero->getPosition());
    coin->setPosition(feet + eng::Vec2(0.f, -30.f));
    const int coins = state()->m_gameCoins;
    m_harness->frame();
    EXPECT_EQ(game->m_coin, nullptr);
    EXPECT_EQ(state()->m_gameCoins, coins + 1);
    EXPECT_EQ(audio()->countEffect("COIN.mp3"), 1);
}
