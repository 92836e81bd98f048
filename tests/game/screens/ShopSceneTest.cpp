// The coin screen and its toast: the video row pays 200 coins per completed
// video, a missing video is told by a toast, any released key closes it.
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "game/screens/ShopScene.h"
#include "game/screens/TipMsgUI.h"
#include "tests/game/screens/ScreensTestEnv.h"

namespace {

// Each test lays the coin screen over a plain scene and drives it through notifications, taps and
// keys. The helpers look its nodes up afresh on each call.
class ShopSceneTest : public ScreensTestEnv {
protected:
    ShopScene* openShop() {
        eng::Scene* scene = runPlainScene();
        ShopScene* shop = ShopScene::create();
        EXPECT_NE(shop, nullptr);
        scene->addChild(shop, 100);
        // runScene() runs no frame for a first scene, so this is the first frame the scene and the
        // shop get together.
        m_harness->frame();
        return shop;
    }
    std::string balance(ShopScene* shop) {
        auto* l = dynamic_cast<eng::Label*>(shop->getChildByTag(ShopScene::kTagBalance));
        // The placeholder text makes a missing label show up as a failed comparison instead of a
        // null access.
        return l ? l->getString() : "(none)";
    }
    eng::Button* videoButton(ShopScene* shop) { return dynamic_cast<eng::Button*>(BaseLayer::getChild(shop, "BuyBT")); }
};

TEST_F(ShopSceneTest, EveryCompletedVideoPaysTwoHundred) {
    // The wallet is filled before the screen opens, because the balance is first read as "30" with
    // nothing posted yet.
    store()->setIntegerForKey(kKeyCoins, 30);
    ShopScene* shop = openShop();
    EXPECT_EQ(balance(shop), "30");
    post(kNotifyVideoCompleted);
    EXPECT_EQ(coins(), 230);
    EXPECT_EQ(balance(shop), "230");
    // No frame has run since the post, so this catches the pop at its start; the 0.6 s below are
    // 36 frames, enough to bring it to full size.
    EXPECT_FLOAT_EQ(shop->getChildByTag(ShopScene::kTagBalance)->getScale(), 0.f) << "the balance pops in";
    m_harness->advance(0.6);
    EXPECT_FLOAT_EQ(shop->getChildByTag(ShopScene::kTagBalance)->getScale(), 1.f);
    // A second completion pays in full again: 230 + 200 = 430.
    post(kNotifyVideoCompleted);
    EXPECT_EQ(coins(), 430);
    EXPECT_TRUE(m_buyPosts.empty()) << "the coin screen announces nothing";
}

TEST_F(ShopSceneTest, TheVideoRowPlaysAVideoOrSaysThereIsNone) {
    ShopScene* shop = openShop();
    ASSERT_NE(videoButton(shop), nullptr);
    // Emptying the recording makes the click counts below cover the taps alone.
    eng::test::recordingAudio()->clear();

    tapOn(videoButton(shop));   // no video ready
    EXPECT_EQ(all<TipMsgUI>(m_harness->runningScene()).size(), 1u);
    EXPECT_FALSE(store()->hasKey("LAST_PLAYVIDEO_TIME"));
    EXPECT_EQ(eng::test::recordingAudio()->countEffect("click.mp3"), 0);
    EXPECT_EQ(m_java->countCalls("showVideo"), 0u);
    // 2.1 s are 126 frames, six more than the toast's 2 s.
    m_harness->advance(2.1);
    EXPECT_TRUE(all<TipMsgUI>(m_harness->runningScene()).empty()) << "the toast goes after 2 s";

    videoReady(true);
    tapOn(videoButton(shop));
    EXPECT_EQ(m_java->countCalls("showVideo"), 1u);
    EXPECT_TRUE(store()->hasKey("LAST_PLAYVIDEO_TIME"));
    // The count spans both taps, so one click means that the refused tap stayed silent.
    EXPECT_EQ(eng::test::recordingAudio()->countEffect("click.mp3"), 1);
}

TEST_F(ShopSceneTest, AnyReleasedKeyClosesItAndGivesTheMainMenuItsTouchesBack) {
    openShop();
    // key() sends press and release and then runs a frame, so the screen has had a frame to go
    // before the checks.
    m_harness->key(eng::KeyCode::SPACE);
    EXPECT_TRUE(all<ShopScene>(m_harness->runningScene()).empty());
    EXPECT_EQ(m_menuBackPosts, 1);
    EXPECT_EQ(eng::test::recordingAudio()->countEffect("click.mp3"), 1);
}

}   // namespace
