// The rate, hidden-level and new-version prompts and the novice gift.
#include <gtest/gtest.h>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/ui/Button.h"
#include "game/screens/MoyuModelLockUI.h"
#include "game/screens/NoviceGiftUI.h"
#include "game/screens/RateUs.h"
#include "tests/game/screens/ScreensTestEnv.h"

namespace {

// Covers four small prompts and what their buttons leave behind in the store, the posts and the
// Java calls. Each test builds its prompt on a plain scene, taps a button or posts a notification,
// and checks that the prompt is gone. The novice gift keeps a static flag for having been shown,
// so the fixture resets it both before and after each test to keep tests independent of their
// order.
class PromptsTest : public ScreensTestEnv {
protected:
    void SetUp() override {
        ScreensTestEnv::SetUp();
        NoviceGiftUI::isShowed = false;
    }
    void TearDown() override {
        NoviceGiftUI::isShowed = false;
        ScreensTestEnv::TearDown();
    }
    // Finds eng::Button widgets by tag, null when there is none; the rating prompt's buttons are
    // looked up with item() instead.
    static eng::Button* button(eng::Node* root, int tag) {
        for (eng::Button* b : all<eng::Button>(root))
            if (b->getTag() == tag) return b;
        return nullptr;
    }
};

TEST_F(PromptsTest, RatingStoresTheVersionAndOpensTheStorePage) {
    struct Case {
        int tag;
        int stored;
        size_t pagesOpened;
    };
    // Declining comes first because both cases share the store: a version saved by the rating case
    // would make the expected 0 fail.
    for (const Case& c : {Case{RateUs::kTagNoThanks, 0, 0}, Case{RateUs::kTagRate, 150, 1}}) {
        SCOPED_TRACE(c.tag);
        m_java->clearCalls();
        eng::Scene* scene = runPlainScene();
        RateUs* prompt = RateUs::create();
        scene->addChild(prompt, 10);
        m_harness->frame();
        tapOn(item(prompt, c.tag));
        EXPECT_TRUE(all<RateUs>(scene).empty());
        EXPECT_EQ(store()->getIntegerForKey(kKeyRateUsVersion, 0), c.stored);
        // An ASSERT, because the next lines read the first recorded call, which must exist.
        ASSERT_EQ(m_java->countCalls("openURL"), c.pagesOpened);
        if (c.pagesOpened) {
            EXPECT_EQ(std::get<std::string>(m_java->callsTo("openURL")[0].args[0]), "market://details?id=com.tovak.brisko");
        }
    }
}

TEST_F(PromptsTest, LockNoticeSwallowsTouchesAndClosesOnISee) {
    eng::Scene* scene = runPlainScene();
    int below = 0;
    auto* under = eng::EventListenerTouchOneByOne::create();
    // Counts the touch and then returns true to claim it; the count rises only for touches the
    // notice lets through.
    under->onTouchBegan = [&below](eng::Touch*, eng::Event*) { return ++below, true; };
    m_harness->director()->getEventDispatcher()->addEventListenerWithFixedPriority(under, 1);
    MoyuModelLockUI* notice = MoyuModelLockUI::create();
    scene->addChild(notice, 100);
    m_harness->frame();
    m_harness->tap(5.f, 5.f);
    EXPECT_EQ(below, 0);
    tapOn(button(notice, MoyuModelLockUI::kTagISee));
    EXPECT_TRUE(all<MoyuModelLockUI>(scene).empty());
    EXPECT_EQ(m_menuBackPosts, 1);
    // The same spot as before, now with the notice gone, reaches the listener and shows that the
    // notice was what held the touch back.
    m_harness->tap(5.f, 5.f);
    EXPECT_EQ(below, 1);
    // The callback refers to the local counter, so the listener must be gone before this function
    // returns.
    m_harness->director()->getEventDispatcher()->removeEventListener(under);
}

TEST_F(PromptsTest, NoviceGiftIsOfferedOncePerProcessFromTheFourthEntry) {
    eng::Scene* scene = runPlainScene();
    videoReady(true);
    store()->setIntegerForKey(kKeyEnterGameNumber, 3);
    // The conditions fail one at a time: first the entry count is 3 with a video ready, then the
    // count is 4 without a video.
    EXPECT_FALSE(NoviceGiftUI::show(scene, 10));
    store()->setIntegerForKey(kKeyEnterGameNumber, 4);
    videoReady(false);
    EXPECT_FALSE(NoviceGiftUI::show(scene, 10));
    videoReady(true);
    ASSERT_TRUE(NoviceGiftUI::show(scene, 10));
    // Count and video still allow the gift here, so the refusal comes from the shown flag.
    EXPECT_FALSE(NoviceGiftUI::show(scene, 10)) << "once per process";
    m_harness->frame();

    // Its video pays through the 800-coin reward pop-up, which marks the gift taken.
    NoviceGiftUI* gift = all<NoviceGiftUI>(scene).at(0);
    EXPECT_FALSE(gift->m_closeBt->isVisible());
    state()->m_gameCoins = 6;
    post(kNotifyVideoCompleted);
    m_harness->advance(0.5);
    EXPECT_TRUE(all<NoviceGiftUI>(scene).empty());
    // Finishing the video clears the coins of the current game, here 6, and puts the reward pop-up
    // in the gift's place.
    EXPECT_EQ(state()->m_gameCoins, 0);
    // Watching the video does not yet count as taking the gift; the flag and the 800 coins come
    // with the collect button.
    EXPECT_FALSE(store()->getBoolForKey(kKeyIsGetNoviceGift));
    tapOn(collectButton(NoviceGiftUI::kGiftKind));
    EXPECT_EQ(coins(), 800);
    EXPECT_TRUE(store()->getBoolForKey(kKeyIsGetNoviceGift));
}

}   // namespace
