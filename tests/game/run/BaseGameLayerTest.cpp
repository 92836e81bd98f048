// The run frame around any mode: pause button and menu, the 3-2-1 resume,
// the automatic pause on return, the offer rule, the revive's protection
// and blink, and the hand-off to the result screen.
#include <gtest/gtest.h>

#include "engine/scene/LayerColor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "game/run/GameOverLayer.h"
#include "tests/game/run/RunTestEnv.h"

namespace {

// A mode that only counts its frames of play.
class TestMode : public BaseGameLayer {
public:
    // The pause button is added only after init() succeeds. scheduleUpdate() is what makes
    // update() run each frame.
    static TestMode* create() {
        return eng::makeObject<TestMode>([](TestMode* m) {
            if (!m->init()) return false;
            m->createPauseBT(0.8f);
            m->scheduleUpdate();
            return true;
        });
    }
    // The tests read this count to tell whether play is running: a number that stays the same over
    // some frames means the mode is stopped.
    void update(float) override { ++m_playFrames; }
    int m_playFrames = 0;
};

class BaseGameLayerTest : public RunTestEnv {
protected:
    // Each call runs a new scene in place of the previous one, so finish with the earlier mode
    // before calling it again.
    TestMode* start() {
        eng::Scene* scene = eng::Scene::create();
        TestMode* mode = TestMode::create();
        scene->addChild(mode);
        m_harness->runScene(scene);
        return mode;
    }
    // The digit has no tag, so it is found by its z-order. The result is null when no countdown is
    // showing, which the tests also use to check that it has ended.
    static eng::Sprite* countdownDigit(BaseGameLayer* layer) {
        for (const auto& c : static_cast<eng::Node*>(layer)->getChildren())
            if (c->getLocalZOrder() == BaseGameLayer::kZCountdownDigit) return dynamic_cast<eng::Sprite*>(c.get());
        return nullptr;
    }
    // A null sprite counts as not showing the frame, so a missing digit fails the expectation and
    // does not crash.
    static bool shows(eng::Sprite* sprite, const char* frame) {
        return sprite && sprite->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
    // Calls the button's callback directly, so it tests the mode's own guards without depending on
    // whether a touch could reach the button.
    static void pressPauseButton(TestMode* mode) {
        mode->pauseMenuCallback(nullptr, BaseGameLayer::TouchEventType::BEGAN);
    }
    // Reports the offer's video as completed without playing one. Exactly one offer must be open;
    // otherwise the assertion leaves this helper, but the calling test goes on.
    static void revive(TestMode* mode) {
        auto offers = childrenOf<ResurrectionUI>(mode);
        ASSERT_EQ(offers.size(), 1u);
        offers[0]->videoCompleted(nullptr);
    }
    // One death; answers the offer number, or 0 for the result screen.
    int die(TestMode* mode, float score) {
        // Reads the first offer found, so an earlier offer must be gone, usually through revive(),
        // before the next death.
        mode->addResurrectionUI(score);
        auto offers = childrenOf<ResurrectionUI>(mode);
        if (offers.empty()) return 0;
        return offers[0]->m_resurrectionNo;
    }
};

} // namespace

TEST_F(BaseGameLayerTest, PauseButtonSitsAtTheTopLeft) {
    TestMode* mode = start();
    auto buttons = childrenOf<eng::Button>(mode);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->getAnchorPoint(), eng::Vec2(0.f, 1.f));
    // The anchor is the top-left corner, so this is a margin of 15 from the left and from the top:
    // (15, 1121). The touch below at (30, 1106) lands 15 further in on both axes.
    EXPECT_EQ(buttons[0]->getPosition(), eng::Vec2(15.f, 1136.f - 15.f));
    EXPECT_FLOAT_EQ(buttons[0]->getScale(), 0.8f);
    // Pressing it (the first event of the touch) opens the menu at once.
    m_harness->touchDown(1, 30.f, 1136.f - 30.f);
    ASSERT_EQ(childrenOf<GamePause>(mode).size(), 1u);
    EXPECT_EQ(childrenOf<GamePause>(mode)[0]->getLocalZOrder(), BaseGameLayer::kZPauseMenu);
    EXPECT_TRUE(mode->m_isPaused);
    // Releasing the touch must neither open a second menu nor play a second click.
    m_harness->touchUp(1, 30.f, 1136.f - 30.f);
    EXPECT_EQ(childrenOf<GamePause>(mode).size(), 1u);
    EXPECT_EQ(audio()->countEffect("click.mp3"), 1);
    const int frames = mode->m_playFrames;
    m_harness->advance(1.0);
    EXPECT_EQ(mode->m_playFrames, frames);
}

TEST_F(BaseGameLayerTest, CountdownShowsThreeTwoOneAndResumesAtThree) {
    TestMode* mode = start();
    pressPauseButton(mode);
    GamePause* menu = childrenOf<GamePause>(mode)[0];
    // Choosing Continue takes the menu off its parent, which could free it; this reference keeps
    // it alive for the getParent() check.
    eng::Ref<GamePause> keep(menu);
    eng::Menu* items = childrenOf<eng::Menu>(menu).at(0);
    menu->itemClick(items->getChildByTag(GamePause::kTagContinue));
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_TRUE(mode->m_isPaused);
    eng::Sprite* digit = countdownDigit(mode);
    ASSERT_NE(digit, nullptr);
    EXPECT_TRUE(shows(digit, "pause_3.png"));
    EXPECT_EQ(childrenOf<eng::LayerColor>(mode).size(), 1u);
    const int frames = mode->m_playFrames;
    // At 60 frames a second this is 59 frames, one short of a full second, so the 3 must still
    // stand; the single frame after it brings the 2.
    m_harness->advance(59.0 / 60.0);
    EXPECT_TRUE(shows(digit, "pause_3.png"));
    m_harness->frame();
    EXPECT_TRUE(shows(digit, "pause_2.png"));
    m_harness->advance(1.0);
    EXPECT_TRUE(shows(digit, "pause_1.png"));
    // The pause button does nothing during the countdown, nor does a return.
    pressPauseButton(mode);
    postBackFromBackground();
    EXPECT_TRUE(childrenOf<GamePause>(mode).empty());
    // Counted from Continue this reaches frame 179, still paused; frame 180, at three seconds,
    // resumes play and removes the digit and the shade layer.
    m_harness->advance(59.0 / 60.0);
    EXPECT_EQ(mode->m_playFrames, frames);
    EXPECT_TRUE(mode->m_isPaused);
    m_harness->frame();
    EXPECT_FALSE(mode->m_isPaused);
    EXPECT_EQ(countdownDigit(mode), nullptr);
    EXPECT_TRUE(childrenOf<eng::LayerColor>(mode).empty());
    m_harness->advance(0.5);
    EXPECT_GT(mode->m_playFrames, frames);
}

TEST_F(BaseGameLayerTest, ReturnFromTheBackgroundPausesOnce) {
    TestMode* mode = start();
    postBackFromBackground();
    ASSERT_EQ(childrenOf<GamePause>(mode).size(), 1u);
    // The menu is already open, so neither a second return nor the button may add another.
    postBackFromBackground();
    pressPauseButton(mode);
    EXPECT_EQ(childrenOf<GamePause>(mode).size(), 1u);
    // Nothing over the result screen.
    TestMode* other = start();
    other->doGameOver(3.f);
    postBackFromBackground();
    pressPauseButton(other);
    EXPECT_TRUE(childrenOf<GamePause>(other).empty());
}

TEST_F(BaseGameLayerTest, OfferRule) {
    struct Case {
        std::vector<float> scores;
        std::vector<int> outcomes;   // offer number, 0 for the result screen
        // The whole part of the last score that earned an offer, or 0 if none did.
        int lastOfferScore;
    };
    // A first offer needs a score of 10. A later one needs 10 more than the whole part of the last
    // offer's score: after 19.9 the stored value is 19, so 28.9 is refused and 29.0 accepted. A
    // fourth death gets no offer even at 400, as three is the limit.
    const Case cases[] = {
        {{9.5f}, {0}, 0},
        {{10.0f}, {1}, 10},
        {{12.7f, 21.9f}, {1, 0}, 12},
        {{12.7f, 25.0f, 40.2f, 400.f}, {1, 2, 3, 0}, 40},
        {{19.9f, 28.9f}, {1, 0}, 19},
        {{19.9f, 29.0f}, {1, 2}, 29},
    };
    store()->setIntegerForKey(kKeyCoins, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.scores));
        TestMode* mode = start();
        for (size_t i = 0; i < c.scores.size(); ++i) {
            const int got = die(mode, c.scores[i]);
            EXPECT_EQ(got, c.outcomes[i]) << "death " << i + 1;
            // The count rises with every death, including the one that is refused an offer.
            EXPECT_EQ(mode->m_resurrectionCount, static_cast<int>(i) + 1);
            if (got == 0) break;
            EXPECT_EQ(childrenOf<ResurrectionUI>(mode)[0]->getLocalZOrder(), BaseGameLayer::kZResurrection);
            EXPECT_TRUE(mode->m_isPaused);
            revive(mode);
            // Runs past the three-second countdown and the six seconds of protection, so the next
            // death happens in normal play.
            m_harness->advance(6.1);
        }
        EXPECT_EQ(mode->m_lastResurrectionScore, c.lastOfferScore);
        if (c.outcomes.back() == 0) {
            auto* result = dynamic_cast<GameOverLayer*>(mode->getChildByTag(BaseGameLayer::kTagResultScreen));
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->getLocalZOrder(), BaseGameLayer::kZResultScreen);
            // The last outcome belongs to the death that ended the run: for {1, 2, 3, 0} that is
            // index 3, score 400.
            EXPECT_FLOAT_EQ(static_cast<float>(result->m_score), c.scores[c.outcomes.size() - 1]);
            EXPECT_TRUE(mode->m_isGameOver);
        }
    }
}

TEST_F(BaseGameLayerTest, ReviveProtectsForSixSecondsAndBlinks) {
    TestMode* mode = start();
    ASSERT_EQ(die(mode, 20.f), 1);
    eng::Sprite* hero = eng::Sprite::createWithSpriteFrameName("role1_00.png");
    mode->addChild(hero, 1);
    revive(mode);
    EXPECT_TRUE(childrenOf<ResurrectionUI>(mode).empty());
    EXPECT_TRUE(mode->m_isResurrecting);
    EXPECT_FALSE(mode->m_isGameOver);
    EXPECT_TRUE(mode->m_isPaused);
    // The six seconds run from the revive and include the countdown, so when play resumes three
    // seconds of protection are left.
    m_harness->advance(3.0);
    EXPECT_FALSE(mode->m_isPaused);
    EXPECT_TRUE(mode->m_isResurrecting);
    // The mode starts the blink on its first frame after the countdown.
    hero->runAction(mode->createResurrectBlink(hero));
    int hidden = 0;
    bool wasVisible = true;
    int toggles = 0;
    // 150 frames are 2.5 seconds, which brings the time since the revive to 5.5 seconds, just
    // inside the protection.
    for (int f = 0; f < 150; ++f) {
        m_harness->frame();
        if (!hero->isVisible()) ++hidden;
        if (hero->isVisible() != wasVisible) ++toggles;
        wasVisible = hero->isVisible();
    }
    // Thirty blinks would give about 60 changes; the looser limits leave room for how blinks fall
    // on frames.
    EXPECT_GT(hidden, 40);
    EXPECT_GT(toggles, 40);   // 30 blinks in 150 frames: hidden and shown again each time
    EXPECT_TRUE(hero->isVisible());
    EXPECT_TRUE(mode->m_isResurrecting);
    // 3.0 + 2.5 + 0.5 makes the full six seconds. The blink flag must clear too, so that a later
    // protection can start its own blink.
    m_harness->advance(0.5);
    EXPECT_FALSE(mode->m_isResurrecting);
    EXPECT_FALSE(mode->m_isBlinkStarted);
    // The next death goes through the rule with the count already raised.
    EXPECT_EQ(die(mode, 31.f), 2);
}

TEST_F(BaseGameLayerTest, ProtectionTimerLeavesAPauseOpenedMeanwhile) {
    TestMode* mode = start();
    ASSERT_EQ(die(mode, 20.f), 1);
    revive(mode);
    // Four seconds is after the countdown but before the protection ends, so the menu opens while
    // the timer is still running.
    m_harness->advance(4.0);
    ASSERT_FALSE(mode->m_isPaused);
    pressPauseButton(mode);
    ASSERT_EQ(childrenOf<GamePause>(mode).size(), 1u);
    const int frames = mode->m_playFrames;
    // At seven seconds the protection has run out. Its end may clear only its own flag: the pause
    // belongs to the menu and must stay.
    m_harness->advance(3.0);
    EXPECT_FALSE(mode->m_isResurrecting);
    EXPECT_TRUE(mode->m_isPaused);
    EXPECT_EQ(mode->m_playFrames, frames);
    // Still one menu: neither the button nor a return adds another.
    pressPauseButton(mode);
    postBackFromBackground();
    EXPECT_EQ(childrenOf<GamePause>(mode).size(), 1u);
}

TEST_F(BaseGameLayerTest, ScriptedProtectionLastsItsTimeAndALaterCallReplacesIt) {
    TestMode* mode = start();
    mode->protectHeroes(0.f);
    EXPECT_FALSE(mode->m_isResurrecting) << "no time, no protection";
    mode->protectHeroes(2.f);
    EXPECT_TRUE(mode->m_isResurrecting);
    EXPECT_FALSE(mode->m_isBlinkStarted) << "the mode starts the blink on its next frame";
    m_harness->advance(1.5);
    mode->protectHeroes(2.f);
    // 2.5 seconds after the first call, whose two seconds would be over by now; the second call's
    // run until 3.5, and the next step reaches 3.6.
    m_harness->advance(1.0);
    EXPECT_TRUE(mode->m_isResurrecting) << "the first timer was replaced";
    m_harness->advance(1.1);
    EXPECT_FALSE(mode->m_isResurrecting);
    EXPECT_FALSE(mode->m_isPaused) << "play never stopped";

    // Given at a revive, it outlasts the revive's own six seconds.
    ASSERT_EQ(die(mode, 20.f), 1);
    revive(mode);
    mode->protectHeroes(9.f);
    // Seven seconds is past the revive's own six, so only the nine-second protection can still
    // hold; 9.1 seconds is past that as well.
    m_harness->advance(7.0);
    EXPECT_TRUE(mode->m_isResurrecting);
    m_harness->advance(2.1);
    EXPECT_FALSE(mode->m_isResurrecting);
}

TEST_F(BaseGameLayerTest, OneResultScreen) {
    TestMode* mode = start();
    mode->doGameOver(4.f);
    mode->doGameOver(5.f);
    // A score of 50 would earn an offer in a running game, but once the game is over the death is
    // ignored.
    mode->addResurrectionUI(50.f);
    int results = 0;
    for (const auto& c : static_cast<eng::Node*>(mode)->getChildren())
        if (dynamic_cast<GameOverLayer*>(c.get())) ++results;
    EXPECT_EQ(results, 1);
    EXPECT_TRUE(childrenOf<ResurrectionUI>(mode).empty());
}

TEST_F(BaseGameLayerTest, NineSliceInTheThemeColour) {
    // The colour is set before the sprite is made, since the sprite is expected to carry it from
    // creation.
    state()->m_curColor.fgColor = eng::Color3B(10, 20, 30);
    TestMode* mode = start();
    eng::Scale9Sprite* s = mode->createScale9Sprite(eng::Size(100.f, 40.f), eng::Vec2(50.f, 60.f), 3);
    ASSERT_NE(s, nullptr);
    // The method adds the sprite to the mode itself, so a caller must not add it again.
    EXPECT_EQ(s->getParent(), mode);
    EXPECT_EQ(s->getLocalZOrder(), 3);
    EXPECT_EQ(s->getContentSize(), eng::Size(100.f, 40.f));
    EXPECT_EQ(s->getColor(), eng::Color3B(10, 20, 30));
}
