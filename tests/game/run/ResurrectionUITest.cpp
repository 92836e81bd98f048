// The resurrection offer: prices, the video button, paying, the coin screen,
// a finished video and declining.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/platform/JavaClasses.h"
#include "game/run/GameOverLayer.h"
#include "game/screens/ShopScene.h"
#include "tests/game/run/RunTestEnv.h"

namespace {

// Puts the offer dialog over a real classic run, works its buttons and reads back the coins, the
// sounds and the run's flags. offer() starts a fresh run each time, so m_game and the returned
// dialog belong to the latest call. videoReady() has to come before it, since the dialog settles
// its buttons while it is built. Some tests tap through the harness, others hand btTouchCallback()
// a touch phase directly and so skip the hit test. Paying and a finished video both revive the
// run, while cancelling ends it with the result screen.
class ResurrectionUITest : public RunTestEnv {
protected:
    // Scripts the Java side's reply to isVideoReady; a dialog that is already built does not
    // change with it.
    void videoReady(bool ready) {
        m_java->answer(javaclass::kAdsMgr, "isVideoReady", "(Ljava/lang/String;)Z", eng::JavaValue(ready));
    }
    // A classic run that has just died at `score` with offer number `no`.
    ResurrectionUI* offer(float score, int no) {
        m_game = startClassic(2);
        if (!m_game) return nullptr;
        // The run counts the offers already made and the new dialog takes the next number: for
        // `no` = 2 the count is set to 1 and the dialog reports 2.
        m_game->m_resurrectionCount = no - 1;
        m_game->m_lastResurrectionScore = 0;
        m_game->addResurrectionUI(score);
        auto offers = childrenOf<ResurrectionUI>(m_game);
        // Null when the run raised no dialog, which the tests assert against.
        return offers.empty() ? nullptr : offers[0];
    }
    // The buttons hang on the dialog's panel, not on the dialog itself. A null result is how the
    // tests see that a button was left out.
    static eng::Button* button(ResurrectionUI* ui, int tag) {
        return dynamic_cast<eng::Button*>(ui->m_panel->getChildByTag(tag));
    }
    // Sends a touch at the button's centre through the engine. The size is in the button's own
    // space, hence the conversion to world coordinates; `b` must not be null.
    void tapButton(eng::Button* b) {
        const eng::Size s = b->getContentSize();
        m_harness->tap(b->convertToWorldSpace(eng::Vec2(s.width / 2.f, s.height / 2.f)));
    }
    int coins() { return store()->getIntegerForKey(kKeyCoins, 0); }

    GameScene* m_game = nullptr;
};

} // namespace

TEST_F(ResurrectionUITest, PricesRiseWithEachOffer) {
    videoReady(false);
    // The entry at 0 only pads the table so that it can be indexed by offer number. The first
    // three offers cost 200, 600 and 800, and a fourth has the price 0.
    const int prices[] = {0, 200, 600, 800, 0};
    for (int no = 1; no <= 4; ++no) {
        ResurrectionUI* ui = ResurrectionUI::create(nullptr, 12.f, no);
        ASSERT_NE(ui, nullptr);
        EXPECT_EQ(ui->resurrectNeedCoins(), prices[no]) << no;
    }
}

TEST_F(ResurrectionUITest, VideoButtonOnlyOnTheFirstOfferWithAVideoReady) {
    videoReady(true);
    ResurrectionUI* first = offer(15.f, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->m_isVideoOffered);
    ASSERT_NE(button(first, ResurrectionUI::kTagVideo), nullptr);
    ASSERT_NE(button(first, ResurrectionUI::kTagPayCoins), nullptr);
    EXPECT_EQ(button(first, ResurrectionUI::kTagPayCoins)->getContentSize(), eng::Size(390.f, 90.f));
    EXPECT_NE(button(first, ResurrectionUI::kTagCancel), nullptr);
    EXPECT_EQ(button(first, ResurrectionUI::kTagCancel)->getOpacity(), 120);

    // The video is still ready here, so the button is missing because of the offer number alone.
    ResurrectionUI* second = offer(15.f, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_resurrectionNo, 2);
    EXPECT_EQ(button(second, ResurrectionUI::kTagVideo), nullptr);

    videoReady(false);
    // Back to offer number 1, so this time only the missing video can explain the absent button.
    ResurrectionUI* none = offer(15.f, 1);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(button(none, ResurrectionUI::kTagVideo), nullptr);
    // Readiness is asked once, when the dialog is built.
    videoReady(true);
    m_harness->frame();
    EXPECT_EQ(button(none, ResurrectionUI::kTagVideo), nullptr);
}

TEST_F(ResurrectionUITest, TooFewCoinsOpenTheCoinScreen) {
    videoReady(false);
    // 50 short of the first price of 200. The coin screen opens on top, nothing is deducted, and
    // the dialog stays on the run without reviving it.
    store()->setIntegerForKey(kKeyCoins, 150);
    ResurrectionUI* ui = offer(15.f, 1);
    ASSERT_NE(ui, nullptr);
    tapButton(button(ui, ResurrectionUI::kTagPayCoins));
    auto shops = childrenOf<ShopScene>(ui);
    ASSERT_EQ(shops.size(), 1u);
    EXPECT_EQ(shops[0]->getLocalZOrder(), ResurrectionUI::kZCoinScreen);
    EXPECT_EQ(coins(), 150);
    EXPECT_EQ(ui->getParent(), m_game);
    EXPECT_FALSE(m_game->m_isResurrecting);
}

TEST_F(ResurrectionUITest, PayingRevives) {
    videoReady(false);
    // Exactly the price of the first offer, which must be enough and leaves 0.
    store()->setIntegerForKey(kKeyCoins, 200);
    ResurrectionUI* ui = offer(15.f, 1);
    ASSERT_NE(ui, nullptr);
    tapButton(button(ui, ResurrectionUI::kTagPayCoins));
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(childrenOf<ResurrectionUI>(m_game).empty());
    // The revived run does not go on at once: it is marked as resurrecting and held paused, and
    // the pause is gone by 3.05 seconds later.
    EXPECT_TRUE(m_game->m_isResurrecting);
    EXPECT_TRUE(m_game->m_isPaused);
    EXPECT_EQ(audio()->countEffect("COIN.mp3"), 1);
    m_harness->advance(3.05);
    EXPECT_FALSE(m_game->m_isPaused);

    // The third offer costs 800.
    store()->setIntegerForKey(kKeyCoins, 900);
    // A new run set up with two offers behind it, so paying takes 800 of the 900 coins and leaves
    // 100.
    ResurrectionUI* third = offer(15.f, 3);
    ASSERT_NE(third, nullptr);
    third->btTouchCallback(button(third, ResurrectionUI::kTagPayCoins), eng::Widget::TouchEventType::ENDED);
    EXPECT_EQ(coins(), 100);
}

TEST_F(ResurrectionUITest, AFinishedVideoRevivesOnce) {
    videoReady(true);
    // With no coins the revival can only come from the video, and pressing the pay button is sure
    // to open the coin screen.
    store()->setIntegerForKey(kKeyCoins, 0);
    ResurrectionUI* ui = offer(15.f, 1);
    ASSERT_NE(ui, nullptr);
    // The press only asks the Java side to show the video. The dialog stays up until the
    // completion notification posted further down.
    ui->btTouchCallback(button(ui, ResurrectionUI::kTagVideo), eng::Widget::TouchEventType::ENDED);
    EXPECT_EQ(m_java->countCalls("showVideo"), 1u);
    EXPECT_EQ(ui->getParent(), m_game);
    // The coin screen opened over the dialog goes with it.
    ui->btTouchCallback(button(ui, ResurrectionUI::kTagPayCoins), eng::Widget::TouchEventType::ENDED);
    ASSERT_EQ(childrenOf<ShopScene>(ui).size(), 1u);
    eng::NotificationCenter::getInstance()->postNotification(kNotifyVideoCompleted);
    EXPECT_TRUE(childrenOf<ResurrectionUI>(m_game).empty());
    EXPECT_TRUE(m_game->m_isResurrecting);
    m_harness->advance(3.05);
    EXPECT_FALSE(m_game->m_isPaused);
    // A later video finds no offer to act on.
    eng::NotificationCenter::getInstance()->postNotification(kNotifyVideoCompleted);
    m_harness->frame();
    // A second revival would have paused the run again, as the first one did, so an unpaused run
    // shows that the late notification had no effect.
    EXPECT_FALSE(m_game->m_isPaused);
}

TEST_F(ResurrectionUITest, CancelEndsTheRunWithTheDeathsScore) {
    videoReady(false);
    ResurrectionUI* ui = offer(17.25f, 1);
    ASSERT_NE(ui, nullptr);
    // Moves the run's clock away from the score given at death, so that a result of 17.25 cannot
    // have been read from the clock.
    m_game->m_useTime = 99.0;
    ui->btTouchCallback(button(ui, ResurrectionUI::kTagCancel), eng::Widget::TouchEventType::ENDED);
    auto* result = dynamic_cast<GameOverLayer*>(m_game->getChildByTag(BaseGameLayer::kTagResultScreen));
    ASSERT_NE(result, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(result->m_score), 17.25f);
    EXPECT_TRUE(childrenOf<ResurrectionUI>(m_game).empty());
    EXPECT_TRUE(m_game->m_isGameOver);
}

TEST_F(ResurrectionUITest, ButtonsGrowOnlyWhilePressed) {
    videoReady(false);
    ResurrectionUI* ui = offer(15.f, 1);
    ASSERT_NE(ui, nullptr);
    // Cancel is a telling choice, as its ENDED phase would close the dialog and end the run.
    eng::Button* b = button(ui, ResurrectionUI::kTagCancel);
    ui->btTouchCallback(b, eng::Widget::TouchEventType::BEGAN);
    EXPECT_FLOAT_EQ(b->getScale(), 1.05f);
    ui->btTouchCallback(b, eng::Widget::TouchEventType::MOVED);
    EXPECT_FLOAT_EQ(b->getScale(), 1.05f);
    // A touch that is called off restores the size without counting as a press, so the dialog must
    // still be on the run.
    ui->btTouchCallback(b, eng::Widget::TouchEventType::CANCELED);
    EXPECT_FLOAT_EQ(b->getScale(), 1.f);
    EXPECT_EQ(ui->getParent(), m_game);
}
