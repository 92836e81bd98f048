// The AA mode played headless on the real assets: rings and heroes for two
// and for many rings, the walk, the tap's dash and pinning, the masks that
// hold taps off, the self-launch, the crash into a pinned hero and the
// result screen without an offer, and coins collected by pinned heroes.
#include <gtest/gtest.h>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/modes/aa/AAModeScene.h"
#include "game/modes/rings/ModeKit.h"
#include "tests/game/modes/loop/MiniModeTestEnv.h"

namespace {

class AAModeSceneTest : public MiniModeTestEnv {
protected:
    AAModeScene* startAA(int rings) { return start<AAModeScene>(AAModeScene::kModeId, rings); }

    static void tapAt(const eng::Vec2& p) {
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        d->dispatchTouchBegan(1, p);
        d->dispatchTouchEnded(1, p);
    }
    // Seconds of play since the start (the scene enters at the end of
    // runScene's frame, so its clock starts after it).
    void runTo(double seconds) {
        while (m_t + 1e-9 < seconds) {
            step(kFrame);
            m_t += kFrame;
        }
    }
    double m_t = 0.0;
};

} // namespace

TEST_F(AAModeSceneTest, RingsHeroesAndWalkForTwoAndForMany) {
    struct Case {
        int n;
        float ringScale, heroScale, walkEnd;   // walk end in multiples of h, plus points
        float endOffset;
    };
    for (const Case& k : {Case{2, 0.8f, 1.f, 2.5f, -2.f}, Case{3, 0.55f, 0.6f, 2.5f, 6.f}}) {
        SCOPED_TRACE(k.n);
        m_t = 0.0;
        AAModeScene* game = startAA(k.n);
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(game->m_hasPauseButton);
        EXPECT_FLOAT_EQ(game->m_scale, k.ringScale);
        ASSERT_EQ(game->m_rings.size(), static_cast<size_t>(k.n));
        ASSERT_EQ(game->m_heroes.size(), static_cast<size_t>(k.n));
        runTo(kFrame);
        EXPECT_EQ(game->m_scoreLabel->getString(), "0");
        const float h = 44.f * k.heroScale;
        EXPECT_FLOAT_EQ(game->m_heroHeight, h);
        for (int i = 0; i < k.n; ++i) {
            eng::Sprite* hero = game->m_heroes[static_cast<size_t>(i)].get();
            EXPECT_FLOAT_EQ(hero->getScale(), k.heroScale);
            EXPECT_EQ(hero->getTag(), i);
            ASSERT_NE(game->timerBar(i), nullptr);
            EXPECT_EQ(game->timerBar(i)->getPosition(),
                      eng::Vec2(game->m_centres[static_cast<size_t>(i)].x, game->m_centres[static_cast<size_t>(i)].y + 10.f));
            ASSERT_NE(hero->getChildByTag(AAModeScene::kTagPin), nullptr);
        }
        // The hero starts at the arm's centre end and walks toward the rim
        // in 5 s, at an even pace.
        eng::Sprite* hero = game->m_heroes[0].get();
        const float armHeight = hero->getParent()->getContentSize().height;
        EXPECT_FLOAT_EQ(armHeight, 280.f * k.ringScale);
        const float y0 = armHeight - h / 2.f;
        EXPECT_FLOAT_EQ(hero->getPositionY(), y0);
        runTo(1.0);
        const float y1 = hero->getPositionY();
        runTo(4.0);
        const float y4 = hero->getPositionY();
        EXPECT_TRUE(hero->isVisible());
        const float perSecond = (y4 - y1) / 3.f;
        EXPECT_NEAR(y0 + 5.f * perSecond, k.walkEnd * h + k.endOffset, 0.05f);
        // Nobody tapped: each hero launches itself and the score counts them.
        runTo(5.85);
        EXPECT_EQ(game->m_score, k.n);
        EXPECT_EQ(game->m_pinned.size(), static_cast<size_t>(k.n));
        EXPECT_FLOAT_EQ(game->m_pinned[0]->getPositionY(), h / 2.f);
        EXPECT_EQ(game->m_pinned[0]->getChildByTag(AAModeScene::kTagPin), nullptr);
        step(kFrame);
        EXPECT_EQ(game->m_scoreLabel->getString(), eng::formatString("%d", k.n));
    }
}

TEST_F(AAModeSceneTest, ATapDashesPinsAndBringsTheNextHero) {
    AAModeScene* game = startAA(2);
    ASSERT_NE(game, nullptr);
    eng::Sprite* first = game->m_heroes[0].get();
    // The first 0.3 s the mask still runs: taps are spent on nothing.
    tapAt(game->m_centres[0]);
    EXPECT_EQ(audio()->countEffect("1.mp3"), 0);
    runTo(0.35);
    tapAt(game->m_centres[0]);
    EXPECT_EQ(audio()->countEffect("1.mp3"), 1);
    runTo(0.35 + 0.1 + kFrame);
    EXPECT_FLOAT_EQ(first->getPositionY(), 22.f);   // at the rim end
    EXPECT_GT(first->getParent()->getNumberOfRunningActions(), 0u);   // its arm turns
    EXPECT_EQ(game->m_score, 0);
    runTo(0.35 + 0.3 + 2 * kFrame);
    EXPECT_EQ(game->m_score, 1);
    ASSERT_EQ(game->m_pinned.size(), 1u);
    EXPECT_EQ(game->m_pinned[0].get(), first);
    eng::Sprite* next = game->m_heroes[0].get();
    EXPECT_NE(next, first);
    EXPECT_FALSE(next->isVisible());
    // The successor is held off for 1.1 s, then takes a tap.
    runTo(0.65 + 1.0);
    tapAt(game->m_centres[0]);
    EXPECT_EQ(audio()->countEffect("1.mp3"), 1);
    EXPECT_TRUE(next->isVisible());
    runTo(0.65 + 1.15);
    tapAt(game->m_centres[0]);
    EXPECT_EQ(audio()->countEffect("1.mp3"), 2);
    // The other ring keeps its first hero walking.
    EXPECT_EQ(audio()->countEffect("2.mp3"), 0);
}

TEST_F(AAModeSceneTest, DashingOntoAPinnedHeroEndsTheRunWithoutOffer) {
    // Other modes offer a revive from 10 points on; this one never does.
    for (int scoreBeforeCrash : {1, 14}) {
        SCOPED_TRACE(scoreBeforeCrash);
        m_t = 0.0;
        AAModeScene* game = startAA(2);
        ASSERT_NE(game, nullptr);
        runTo(0.35);
        tapAt(game->m_centres[0]);     // lands at 0.45; its arm is back under the centre at 5.05
        runTo(4.96);
        ASSERT_EQ(game->m_score, 1);
        game->m_score = scoreBeforeCrash;
        tapAt(game->m_centres[0]);
        runTo(5.2);
        EXPECT_TRUE(game->m_gameOver);
        EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
        // Everything stands: the pinned arm no longer turns, no successor comes.
        const float arm = game->m_pinned[0]->getParent()->getRotation();
        runTo(5.9);
        EXPECT_FLOAT_EQ(game->m_pinned[0]->getParent()->getRotation(), arm);
        EXPECT_EQ(game->m_score, scoreBeforeCrash);
        GameOverLayer* result = resultScreen(game);
        ASSERT_NE(result, nullptr);
        EXPECT_DOUBLE_EQ(result->m_score, scoreBeforeCrash);
        EXPECT_EQ(countChildren<ResurrectionUI>(game), 0);
        // Taps do nothing any more.
        tapAt(game->m_centres[1]);
        EXPECT_EQ(audio()->countEffect("2.mp3"), 0);
        audio()->clear();
    }
}

TEST_F(AAModeSceneTest, OnlyPinnedHeroesCollectCoins) {
    AAModeScene* game = startAA(2);
    ASSERT_NE(game, nullptr);
    runTo(0.35);
    tapAt(game->m_centres[1]);
    runTo(0.8);
    ASSERT_EQ(game->m_pinned.size(), 1u);
    eng::Sprite* coin = modekit::coinSprite(0.05f);
    ASSERT_NE(coin, nullptr);
    game->addChild(coin, 0);
    game->m_coin = coin;
    coin->setPosition(modekit::worldPosition(game->m_heroes[0].get()));   // a walking hero
    step(kFrame);
    EXPECT_EQ(game->m_coin, coin);
    coin->setPosition(modekit::worldPosition(game->m_pinned[0].get()));
    step(kFrame);
    EXPECT_EQ(game->m_coin, nullptr);
    EXPECT_EQ(state()->m_gameCoins, 1);
    EXPECT_EQ(audio()->countEffect("COIN.mp3"), 1);
}
