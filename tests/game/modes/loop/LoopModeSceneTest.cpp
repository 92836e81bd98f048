// The ring layout and the Loop mode played headless on the real assets:
// circles and arms for two and for many circles, the hop, the meeting of
// hero and dot, the crash hand-off, one crash a frame, the revive's grace and
// the coins.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/Actions.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/modes/loop/LoopModeScene.h"
#include "game/modes/rings/ModeKit.h"
#include "game/modes/rings/RingLayout.h"
#include "tests/game/modes/loop/MiniModeTestEnv.h"

namespace {

class LoopModeSceneTest : public MiniModeTestEnv {
protected:
    LoopModeScene* startLoop(int circles) { return start<LoopModeScene>(LoopModeScene::kModeId, circles); }

    static void tapAt(const eng::Vec2& p) {
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        d->dispatchTouchBegan(1, p);
        d->dispatchTouchEnded(1, p);
    }
    // Runs frames until a hero meets its dot (the crash sound), at most `seconds`.
    double runUntilCrash(double seconds) {
        const int before = audio()->countEffect("crash.mp3");
        double t = 0.0;
        while (t < seconds && audio()->countEffect("crash.mp3") == before) {
            step(kFrame);
            t += kFrame;
        }
        return t;
    }
    // Seconds from now until circle i's arms point the same way: the hero's
    // arm starts pointing down and turns back, the dot's starts pointing left
    // and turns on; together they close 144 degrees a second.
    static double meeting(LoopModeScene* game, size_t i) {
        const double gap = 270.0 + game->m_heroArms[i]->getRotation() - game->m_dotArms[i]->getRotation();
        return std::fmod(gap + 720.0, 360.0) / 144.0;
    }
    // Puts circle 1's dot arm where circle 0's is, turning alike.
    static void alignDots(LoopModeScene* game) {
        const float r = game->m_dotArms[0]->getRotation();
        for (size_t i = 0; i < 2; ++i) {
            eng::Sprite* arm = game->m_dotArms[i].get();
            arm->stopAllActions();
            arm->setRotation(r);
            arm->runAction(eng::RepeatForever::create(eng::RotateBy::create(5.f, 360.f)));
        }
    }
};

} // namespace

TEST(RingLayoutTest, ScalesAndCentresForEachCount) {
    const float D = 600.f;
    const eng::Size vis(680.f, 1136.f);
    const eng::Vec2 c(340.f, 568.f);
    struct Case {
        int n;
        float scale;
        std::vector<eng::Vec2> offsets;   // in D
    };
    const std::vector<Case> cases = {
        {2, 0.8f, {{0.f, 0.4f}, {0.f, -0.4f}}},
        {3, 0.55f, {{0.f, 0.55f}, {0.f, 0.f}, {0.f, -0.55f}}},
        {4, 0.55f, {{-0.275f, 0.275f}, {-0.275f, -0.275f}, {0.275f, 0.275f}, {0.275f, -0.275f}}},
        {5, 0.55f, {{0.275f, -0.4785f}, {0.275f, 0.4785f}, {0.f, 0.f}, {-0.275f, -0.4785f}, {-0.275f, 0.4785f}}},
        {6, 0.55f, {{-0.275f, 0.55f}, {-0.275f, -0.55f}, {-0.275f, 0.f}, {0.275f, 0.f}, {0.275f, -0.55f}, {0.275f, 0.55f}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.n);
        float scale = 1.f;
        std::vector<eng::Vec2> centres;
        ASSERT_TRUE(RingLayout::place(k.n - 1, D, vis, scale, centres));
        EXPECT_FLOAT_EQ(scale, k.scale);
        ASSERT_EQ(centres.size(), k.offsets.size());
        for (size_t i = 0; i < centres.size(); ++i) {
            EXPECT_NEAR(centres[i].x, c.x + k.offsets[i].x * D, 1e-3f) << i;
            EXPECT_NEAR(centres[i].y, c.y + k.offsets[i].y * D, 1e-3f) << i;
        }
    }
    // Unknown counts place nothing and keep the scale.
    for (int type : {0, 6, -3}) {
        float scale = 1.f;
        std::vector<eng::Vec2> centres;
        EXPECT_FALSE(RingLayout::place(type, D, vis, scale, centres));
        EXPECT_TRUE(centres.empty());
        EXPECT_FLOAT_EQ(scale, 1.f);
    }
}

TEST_F(LoopModeSceneTest, CirclesArmsAndHopForTwoAndForMany) {
    struct Case {
        int n;
        float scale, hop;
    };
    for (const Case& k : {Case{2, 0.8f, 130.f}, Case{4, 0.55f, 150.f}}) {
        SCOPED_TRACE(k.n);
        LoopModeScene* game = startLoop(k.n);
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(game->m_hasPauseButton);
        EXPECT_FLOAT_EQ(game->m_circleDiameter, 600.f);
        EXPECT_FLOAT_EQ(game->m_scale, k.scale);
        ASSERT_EQ(game->m_circles.size(), static_cast<size_t>(k.n));
        ASSERT_EQ(game->m_heroes.size(), static_cast<size_t>(k.n));
        for (int i = 0; i < k.n; ++i) {
            const size_t u = static_cast<size_t>(i);
            EXPECT_EQ(game->m_circles[u]->getPosition(), game->m_centres[u]);
            EXPECT_FLOAT_EQ(game->m_circles[u]->getScale(), k.scale);
            // Arms reach from the centre to 20 (scaled) short of the rim.
            EXPECT_FLOAT_EQ(game->m_heroArms[u]->getContentSize().width, 20.f * k.scale);
            EXPECT_FLOAT_EQ(game->m_heroArms[u]->getContentSize().height, 280.f * k.scale);
            EXPECT_FLOAT_EQ(game->m_dotArms[u]->getContentSize().width, 280.f * k.scale);
            EXPECT_EQ(game->m_heroArms[u]->getPosition(), game->m_centres[u]);
            const float start = game->m_dotArms[u]->getRotation();
            EXPECT_GE(start, 0.f);
            EXPECT_LT(start, 90.f + 1.f);
            // The invisible body stands on the arm's far end.
            EXPECT_EQ(game->m_heroes[u]->getOpacity(), 0);
            EXPECT_FLOAT_EQ(game->m_heroes[u]->getPositionY(), game->m_heroes[u]->getContentSize().height / 2.f);
        }
        // Theme 0: red dots.
        EXPECT_EQ(game->m_dots[0]->getColor(), eng::Color3B(255, 78, 80));

        // A tap on circle 0 hops its hero to the hop height and back in 0.4 s.
        const int sounds = audio()->countEffect("sound-coin.mp3");
        game->m_isResurrecting = true;   // no crash in the way
        tapAt(game->m_centres[0]);
        EXPECT_EQ(audio()->countEffect("sound-coin.mp3"), sounds + 1);
        eng::Sprite* hero = game->m_heroes[0].get();
        step(0.2f);
        EXPECT_NEAR(hero->getPositionY(), k.hop, 0.01f);
        // A second tap while hopping does nothing.
        tapAt(game->m_centres[0]);
        EXPECT_EQ(audio()->countEffect("sound-coin.mp3"), sounds + 1);
        step(0.2f);
        EXPECT_NEAR(hero->getPositionY(), hero->getContentSize().height / 2.f, 0.01f);
        EXPECT_EQ(game->m_heroes[1]->getPositionY(), game->m_heroes[1]->getContentSize().height / 2.f);
        // A tap outside every circle does nothing.
        tapAt(eng::Vec2(2.f, 2.f));
        EXPECT_EQ(audio()->countEffect("sound-coin.mp3"), sounds + 1);
    }
}

TEST_F(LoopModeSceneTest, DotsTakeTheForegroundOutsideTheDefaultTheme) {
    store()->setIntegerForKey(kKeyColorCurChoosed, 3);
    state()->m_curColor = GameModeConfig::getColorByIndex(3);
    LoopModeScene* game = startLoop(3);
    ASSERT_NE(game, nullptr);
    for (const auto& dot : game->m_dots) EXPECT_EQ(dot->getColor(), state()->m_curColor.fgColor);
}

TEST_F(LoopModeSceneTest, UntouchedHeroMeetsItsDotAndTheRunEnds) {
    LoopModeScene* game = startLoop(2);
    ASSERT_NE(game, nullptr);
    // The arms first line up 1.26 s to 1.875 s after the start.
    const double first = game->m_elapsed + std::min(meeting(game, 0), meeting(game, 1));
    EXPECT_GE(first, 1.25);
    EXPECT_LE(first, 1.876);
    const double crashAt = game->m_elapsed + runUntilCrash(3.0);
    ASSERT_EQ(audio()->countEffect("crash.mp3"), 1);
    // The boxes touch a little before the arms line up.
    EXPECT_LE(crashAt, first + kFrame);
    EXPECT_GE(crashAt, first - 0.2);
    EXPECT_NEAR(game->m_elapsed, crashAt, 1e-6);
    EXPECT_EQ(game->m_scoreLabel->getString(), eng::formatString("%.3f''", game->m_elapsed));

    // Paused: no time counts, the arms stand still; the hand-off comes 0.8 s later.
    const double score = game->m_elapsed;
    const float arm = game->m_heroArms[0]->getRotation();
    step(kFrame, 46);
    EXPECT_DOUBLE_EQ(game->m_elapsed, score);
    EXPECT_FLOAT_EQ(game->m_heroArms[0]->getRotation(), arm);
    EXPECT_EQ(resultScreen(game), nullptr);
    step(kFrame, 2);
    // Less than ten seconds earns no offer: the result screen.
    GameOverLayer* result = resultScreen(game);
    ASSERT_NE(result, nullptr);
    EXPECT_NEAR(result->m_score, score, 1e-3);
    EXPECT_TRUE(game->m_isGameOver);
    EXPECT_EQ(countChildren<ResurrectionUI>(game), 0);
}

TEST_F(LoopModeSceneTest, AHopLetsTheDotPassUnder) {
    LoopModeScene* game = startLoop(2);
    ASSERT_NE(game, nullptr);
    // Line both circles up alike, then hop just before the meeting.
    alignDots(game);
    const double meet = meeting(game, 0);
    double t = 0.0;
    while (t < meet - 0.15) {
        step(kFrame);
        t += kFrame;
    }
    tapAt(game->m_centres[0]);
    tapAt(game->m_centres[1]);
    while (t < meet + 0.3) {
        step(kFrame);
        t += kFrame;
    }
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 0);
    EXPECT_FALSE(game->m_isDeathPending);
    // Without a hop the next meeting, 2.5 s on, crashes.
    runUntilCrash(3.0);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
}

TEST_F(LoopModeSceneTest, TwoContactsInOneFrameMakeOneCrash) {
    LoopModeScene* game = startLoop(2);
    ASSERT_NE(game, nullptr);
    alignDots(game);
    runUntilCrash(3.0);
    step(kFrame, 60);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    EXPECT_EQ(countChildren<GameOverLayer>(game), 1);
}

TEST_F(LoopModeSceneTest, RevivedHeroesBlinkAndPassThroughTheirDots) {
    LoopModeScene* game = startLoop(2);
    ASSERT_NE(game, nullptr);
    game->m_elapsed = 20.0;   // worth an offer
    runUntilCrash(3.0);
    step(kFrame, 49);
    ASSERT_EQ(countChildren<ResurrectionUI>(game), 1);
    EXPECT_EQ(resultScreen(game), nullptr);
    const double score = game->m_elapsed;

    // What the offer does when the player revives.
    for (const auto& child : static_cast<eng::Node*>(game)->getChildren())
        if (dynamic_cast<ResurrectionUI*>(child.get())) {
            child->removeFromParent();
            break;
        }
    game->doResurrection();
    step(kFrame, 3 * 60 + 2);   // the 3-2-1 countdown
    EXPECT_FALSE(game->m_isPaused);
    EXPECT_TRUE(game->m_isBlinkStarted);
    EXPECT_GT(game->m_elapsed, score);
    // The rest of the 6 s grace holds at least one meeting: no crash.
    step(kFrame, 2 * 60 + 50);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 1);
    // After the grace the next meeting crashes again.
    runUntilCrash(3.0);
    EXPECT_EQ(audio()->countEffect("crash.mp3"), 2);
}

TEST_F(LoopModeSceneTest, CoinsComeOneAtATimeAndOnlyWhenShown) {
    LoopModeScene* game = startLoop(2);
    ASSERT_NE(game, nullptr);
    game->m_isResurrecting = true;
    for (int i = 0; i < 10; ++i) {
        tapAt(game->m_centres[0]);
        step(0.42f);
    }
    EXPECT_EQ(game->m_coin, nullptr);   // switched off

    store()->setBoolForKey(kKeyShowCoinsInGame, true);
    int made = 0;
    for (int i = 0; i < 20 && made == 0; ++i) {
        tapAt(game->m_centres[1]);
        made = game->m_coin ? 1 : 0;
        step(0.42f);
    }
    ASSERT_NE(game->m_coin, nullptr);
    eng::Sprite* coin = game->m_coin;
    // The coin sits 0.15 of the circle's width off its centre on both axes.
    const float off = 0.15f * 480.f;
    EXPECT_NEAR(std::fabs(coin->getPositionX() - game->m_centres[1].x), off, 1e-3f);
    EXPECT_NEAR(std::fabs(coin->getPositionY() - game->m_centres[1].y), off, 1e-3f);
    for (int i = 0; i < 10; ++i) {
        tapAt(game->m_centres[0]);
        EXPECT_EQ(game->m_coin, coin) << "a second coin while one is on screen";
        step(0.42f);
        if (!game->m_coin) break;
    }
    // A hero collects it when it is on the hero.
    if (game->m_coin) {
        game->m_coin->setPosition(modekit::worldPosition(game->m_heroes[0].get()));
        step(kFrame);
    }
    EXPECT_EQ(game->m_coin, nullptr);
    EXPECT_EQ(state()->m_gameCoins, 1);
    EXPECT_EQ(audio()->countEffect("COIN.mp3"), 1);
}
