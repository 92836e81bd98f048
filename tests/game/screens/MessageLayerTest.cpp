// The reward and notice pop-up: paying on collect, the notices' buttons and
// the share-a-mode notice closing on a successful share.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "game/core/GameModeConfig.h"
#include "tests/game/screens/ScreensTestEnv.h"

namespace {

// Exercises one pop-up class in its two roles: a reward that pays coins when collected, and a
// notice with buttons that pays nothing itself. The tests open pop-ups on a plain scene, press
// their buttons and count how many are left. Coins, posts, sounds and Java calls show what each
// press did. The last test has three pop-ups open together to show that a share notification
// closes the share notice alone.
class MessageLayerTest : public ScreensTestEnv {
protected:
    MessageLayer* open(eng::Node* parent, int z = 999999) {
        MessageLayer* m = MessageLayer::create();
        parent->addChild(m, z);
        return m;
    }
    size_t openPopups() { return all<MessageLayer>(m_harness->runningScene()).size(); }
    // Looks through every label below the pop-up and needs the whole text to match, so "+10" does
    // not pass for "+100".
    bool shows(MessageLayer* m, const std::string& text) {
        for (eng::Label* l : all<eng::Label>(m))
            if (l->getString() == text) return true;
        return false;
    }
};

TEST_F(MessageLayerTest, RewardIsPaidOnCollectAndAnnounced) {
    struct Case {
        int amount, kind;
        const char* amountText;
        bool noviceGift;
    };
    for (const Case& c : {Case{25, 4, "+25", false}, Case{0, 4, "+0", false}, Case{100, 9, "+100", false},
                          Case{40, 8, "x6", false}, Case{800, 15, "+800", true}}) {
        SCOPED_TRACE(c.kind);
        eng::Scene* scene = runPlainScene();
        // All cases share one store, so the balance and the gift flag are put back before each;
        // with 5 coins to start, the case of 25 ends at 30.
        store()->setIntegerForKey(kKeyCoins, 5);
        store()->setBoolForKey(kKeyIsGetNoviceGift, false);
        m_buyPosts.clear();
        m_menuBackPosts = 0;
        eng::test::recordingAudio()->clear();

        MessageLayer* m = open(scene);
        m->showReward(c.amount, c.kind);
        // The sound plays at once, although the button to collect with is not there yet.
        EXPECT_EQ(eng::test::recordingAudio()->countEffect("sound-coin.mp3"), 1);
        m_harness->advance(0.1);
        EXPECT_EQ(collectButton(c.kind), nullptr) << "the view comes 0.2 s later";
        m_harness->advance(0.15);
        ASSERT_NE(collectButton(c.kind), nullptr);
        EXPECT_TRUE(shows(m, c.amountText));

        tapOn(collectButton(c.kind));
        EXPECT_EQ(coins(), 5 + c.amount);
        // The post carries the new balance, not the amount paid. A reward of 0 is announced as
        // well, with 5.
        EXPECT_EQ(m_buyPosts, std::vector<int>{5 + c.amount});
        EXPECT_EQ(eng::test::recordingAudio()->countEffect("COIN.mp3"), 1);
        EXPECT_EQ(openPopups(), 0u);
        EXPECT_EQ(m_menuBackPosts, 1);
        EXPECT_EQ(store()->getBoolForKey(kKeyIsGetNoviceGift), c.noviceGift);
    }
}

TEST_F(MessageLayerTest, NoticeButtons) {
    // With a video on offer, the zero counts below come from the button pressed and not from a
    // lack of videos.
    videoReady(true);
    struct Case {
        int kind, pressed;
        size_t videos;
    };
    // No closes every notice; the watch notice's OK starts a video and closes.
    for (const Case& c : {Case{5, MessageLayer::kTagNo, 0}, Case{5, 5, 1}, Case{13, MessageLayer::kTagNo, 0}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " pressing " << c.pressed);
        m_java->clearCalls();
        eng::Scene* scene = runPlainScene();
        MessageLayer* m = open(scene, 99);
        m->showMessageView("Watch?", 100001, c.kind);
        m_harness->frame();
        tapOn(item(m, c.pressed));
        EXPECT_EQ(openPopups(), 0u);
        EXPECT_EQ(m_java->countCalls("showVideo"), c.videos);
        EXPECT_EQ(coins(), 0) << "a notice pays nothing itself";
    }
}

TEST_F(MessageLayerTest, ShareSuccessClosesOnlyTheShareNoticeAndPaysAHundredLater) {
    eng::Scene* scene = runPlainScene();
    MessageLayer* share = open(scene, 99);
    share->showMessageView("Share Escape!", 100003, 3);
    open(scene, 99)->showMessageView("Watch?", 100001, 5);
    open(scene)->showReward(10, 4);
    m_harness->frame();
    ASSERT_EQ(openPopups(), 3u);

    // Three pop-ups become two: the watch notice and the waiting reward ignore the notification.
    post(kNotifyShareReward);
    EXPECT_EQ(openPopups(), 2u);
    EXPECT_TRUE(store()->getBoolForKey("IS_SHARED_THIS_MODE_100003"));
    // The new reward needs 0.6 s to appear and 0.2 s more for its button, so 0.9 s covers both.
    m_harness->advance(0.9);   // the mode's reward comes 0.6 s later
    EXPECT_EQ(openPopups(), 3u);
    // Both open rewards are of kind 4, so each call finds one still open; together they pay 10 and
    // 100.
    tapOn(collectButton(4));
    tapOn(collectButton(4));
    EXPECT_EQ(coins(), 110);
}

}   // namespace
