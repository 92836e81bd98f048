// The result screen: recording a run (best score, hidden level, coins,
// achievements), BACK and its interstitials, sharing and its reward, the
// video offers and the pacing of the rate prompt.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Button.h"
#include "game/run/LoadingLayer.h"
#include "game/core/GameModeConfig.h"
#include "game/core/GameSettings.h"
#include "game/run/GameOverLayer.h"
#include "game/screens/RateUs.h"
#include "game/screens/TipMsgUI.h"
#include "game/screens/VideoGetCoinsUI.h"
#include "tests/game/screens/ScreensTestEnv.h"

namespace {

class GameOverLayerTest : public ScreensTestEnv {
protected:
    void SetUp() override {
        ScreensTestEnv::SetUp();
        adsSwitchOff();   // no rate prompt or share unless a test asks for them
        state()->m_curMode = 100001;
        state()->m_curDifficulty = 3;
    }

    // Lays a result screen for `score` and a run of `runCoins` coins over a
    // fresh running scene, as the run frame does, and runs one frame. (The
    // screen replaced clears the run's coins as it goes.)
    GameOverLayer* open(float score, int runCoins = 0) {
        eng::Scene* scene = runPlainScene();
        state()->m_gameCoins = runCoins;
        GameOverLayer* layer = GameOverLayer::create();
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        layer->initData(score);
        scene->addChild(layer, 10, 998);
        m_harness->frame();
        return layer;
    }
    static bool hasLabel(eng::Node* root, const std::string& text) {
        for (eng::Label* l : all<eng::Label>(root))
            if (l->getString() == text) return true;
        return false;
    }
    eng::Label* coinLabel(GameOverLayer* layer) const {
        return dynamic_cast<eng::Label*>(BaseLayer::getChild(layer, "coinLabel"));
    }
    // Collects the reward pop-up of `kind` now on the running scene.
    void collect(int kind) {
        m_harness->advance(0.25);   // the view is built 0.2 s after the pop-up opens
        eng::MenuItem* button = collectButton(kind);
        ASSERT_NE(button, nullptr) << "no reward pop-up of kind " << kind;
        tapOn(button);
    }
    std::string writable(const std::string& name) const { return m_harness->writablePath() + name; }
};

TEST_F(GameOverLayerTest, HiddenLevelOpensAtTheThresholdOnly) {
    state()->m_curDifficulty = 5;
    const float need = GameModeConfig::getUnlockHideModeNeedSeconds(100001);
    ASSERT_GT(need, 1.f);
    struct Case {
        float score;
        bool unlocks;
    };
    for (const Case& c : {Case{need - 0.01f, false}, Case{need, true}}) {
        SCOPED_TRACE(c.score);
        store()->deleteValueForKey(GameModeConfig::getHideModeKey(100001));
        GameOverLayer* layer = open(c.score);
        EXPECT_EQ(GameModeConfig::isUnlockHiddenMode(100001), c.unlocks);
        EXPECT_EQ(hasLabel(layer, "Devil Mode Unlocked"), c.unlocks);
    }
    // Once open, a second run at the threshold announces nothing.
    GameOverLayer* again = open(need + 5.f);
    EXPECT_TRUE(GameModeConfig::isUnlockHiddenMode(100001));
    EXPECT_FALSE(hasLabel(again, "Devil Mode Unlocked"));
}

TEST_F(GameOverLayerTest, RecordRule) {
    struct Case {
        int mode, difficulty;
        float best, score;
        bool record;
    };
    const Case cases[] = {
        {100001, 3, 20.5f, 25.1f, true},  {100001, 3, 20.5f, 20.5f, false}, {100001, 3, 0.f, -1.f, false},
        {100001, 3, 0.f, 0.f, false},     {100010, 2, 0.f, 30.f, true},     // FINITE: lower is better
        {100010, 2, 12.3f, 11.f, true},   {100010, 2, 12.3f, 13.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " best " << c.best << " score " << c.score);
        state()->m_curMode = c.mode;
        state()->m_curDifficulty = c.difficulty;
        const std::string key = GameModeConfig::getBestScoreKey(c.mode, c.difficulty);
        store()->setFloatForKey(key, c.best);
        GameOverLayer* layer = open(c.score);
        EXPECT_EQ(layer->m_isNewRecord, c.record);
        EXPECT_FLOAT_EQ(store()->getFloatForKey(key), c.record ? c.score : c.best);
        EXPECT_EQ(hasLabel(layer, "NEW HIGH SCORE"), c.record);
        EXPECT_EQ(layer->m_background->getColor(), c.record ? eng::Color3B(27, 199, 104) : eng::Color3B(255, 78, 80));
    }
}

TEST_F(GameOverLayerTest, AModeWithoutBestScoreKeyWritesNoEmptyKey) {
    state()->m_curDifficulty = 7;   // no stored best score for this pair
    ASSERT_EQ(GameModeConfig::getBestScoreKey(100001, 7), "");
    GameOverLayer* layer = open(12.f);
    EXPECT_TRUE(layer->m_isNewRecord);
    EXPECT_FALSE(store()->hasKey(""));
    EXPECT_TRUE(m_harness->logContains("keeps no best score"));
}

TEST_F(GameOverLayerTest, RunCoinsAreDoubledAndBankedOnce) {
    GameOverLayer* layer = open(3.f, 7);
    EXPECT_EQ(coins(), 14);
    ASSERT_NE(coinLabel(layer), nullptr);
    EXPECT_EQ(coinLabel(layer)->getString(), "+14");
    EXPECT_EQ(state()->m_gameCoins, 14);   // kept for a video offer to multiply

    GameOverLayer* none = open(3.f, 0);
    EXPECT_EQ(coins(), 14);
    EXPECT_EQ(coinLabel(none), nullptr);
}

TEST_F(GameOverLayerTest, BackAsksForAnInterstitialOnEveryThirdPressAfterTheFirstThree) {
    int menus = 0;
    ScreenHooks::get().createMainMenuScene = [&menus] {
        ++menus;
        return eng::Scene::create();
    };
    // The counter after each press: the 4th and 7th presses reset it for the interstitial.
    const int expected[] = {1, 2, 3, 1, 2, 3, 1};
    for (int press = 0; press < 7; ++press) {
        SCOPED_TRACE(press + 1);
        GameOverLayer* layer = open(1.f);
        tapOn(item(layer, GameOverLayer::kTagBack));
        EXPECT_EQ(state()->m_backCount, expected[press]);
        EXPECT_EQ(menus, press + 1);
        EXPECT_EQ(m_harness->runningScene()->getChildByTag(998), nullptr) << "the main menu replaced the screen";
    }
    // A released key also opens the main menu, but is no BACK press.
    open(1.f);
    m_harness->key(eng::KeyCode::BACK);
    EXPECT_EQ(menus, 8);
    EXPECT_EQ(state()->m_backCount, 1);
}

TEST_F(GameOverLayerTest, ShareRewardIsPaidOnceAndTheCoinLabelKeepsTheBankedCoins) {
    GameOverLayer* layer = open(2.f, 4);
    ASSERT_EQ(coins(), 8);
    post(kNotifyShareReward);
    post(kNotifyShareReward);
    collect(4);
    EXPECT_EQ(coins(), 18);
    EXPECT_EQ(all<MessageLayer>(m_harness->runningScene()).size(), 0u);
    m_harness->advance(0.3);   // the label refreshes 0.2 s after the coin change
    EXPECT_EQ(coinLabel(layer)->getString(), "+8");
    post(kNotifyShareReward);
    m_harness->advance(0.3);
    EXPECT_EQ(all<MessageLayer>(m_harness->runningScene()).size(), 0u);
}

TEST_F(GameOverLayerTest, ShareComposesThePictureOnceAndSharesIt) {
    m_java->forgetAll();   // sharing on
    GameOverLayer* layer = open(2.f);
    tapOn(item(layer, GameOverLayer::kTagShare));
    m_harness->advance(1.2);
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(writable("Brisko.jpg")));
    ASSERT_EQ(m_java->countCalls("shareToWXWithWebpage"), 1u);
    EXPECT_EQ(std::get<std::string>(m_java->callsTo("shareToWXWithWebpage")[0].args[3]), "Brisko.jpg");
    EXPECT_TRUE(layer->m_isShareImageReady);

    // The second press shares the same picture without new screenshots.
    eng::FileUtils::getInstance()->removeFile(writable("screenshoot1.jpg"));
    tapOn(item(layer, GameOverLayer::kTagShare));
    m_harness->frames(2);
    EXPECT_EQ(m_java->countCalls("shareToWXWithWebpage"), 2u);
    EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(writable("screenshoot1.jpg")));
}

TEST_F(GameOverLayerTest, ShareFailsOpenlyWhenThePictureCannotBeWritten) {
    m_java->forgetAll();   // sharing on
    // A folder in the way of the picture (with a file in it, so it stays).
    ASSERT_EQ(::mkdir(writable("Brisko.jpg").c_str(), 0755), 0);
    std::ofstream(writable("Brisko.jpg/keep")) << "x";
    GameOverLayer* layer = open(2.f);
    tapOn(item(layer, GameOverLayer::kTagShare));
    m_harness->advance(1.2);
    EXPECT_EQ(m_java->countCalls("shareToWXWithWebpage"), 0u);
    EXPECT_FALSE(layer->m_isShareImageReady);
    EXPECT_EQ(all<TipMsgUI>(m_harness->runningScene()).size(), 1u);
    EXPECT_EQ(all<LoadingLayer>(m_harness->runningScene()).size(), 0u);
}

TEST_F(GameOverLayerTest, UnlockedAchievementPaysItsBonusBeforeTheCoinsAreBanked) {
    m_harness->writeAsset("AchievementCfg.plist",
                          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Achievements</key><array>"
                          "<dict><key>id</key><string>C_2_1</string><key>mode</key><string>C_2</string>"
                          "<key>condition</key><string>10</string></dict>"
                          "</array></dict></plist>");
    AchievementMgr::resetInstance();
    std::vector<std::string> unlocked;
    ScreenHooks::get().createAchievementDetail = [&unlocked](const AchmtInfo& entry) {
        unlocked.push_back(entry.id);
        return eng::Node::create();
    };
    open(15.f, 5);   // mode 100001, difficulty 3: key C_2
    EXPECT_EQ(unlocked, std::vector<std::string>{"C_2_1"});
    EXPECT_NE(m_harness->runningScene()->getChildByTag(99), nullptr);
    ASSERT_FALSE(m_buyPosts.empty());
    EXPECT_EQ(m_buyPosts.front(), 80);
    EXPECT_EQ(coins(), 90);
    EXPECT_FALSE(store()->getBoolForKey("C_2_1achievement", true));

    // The next run finds it unlocked: no second bonus.
    open(20.f);
    EXPECT_EQ(coins(), 90);
}

TEST_F(GameOverLayerTest, VideoRewardFollowsThePendingOffer) {
    struct Case {
        int offer;
        int amount, kind;
    };
    // Four run coins, eight after doubling.
    for (const Case& c : {Case{GameOverLayer::kOfferSix, 40, 8}, Case{GameOverLayer::kOfferTen, 72, 10},
                          Case{GameOverLayer::kOfferHundred, 100, 9}, Case{GameOverLayer::kOfferNone, 100, 4}}) {
        SCOPED_TRACE(c.offer);
        const int before = coins();
        GameOverLayer* layer = open(2.f, 4);
        layer->m_videoOfferKind = c.offer;
        post(kNotifyVideoCompleted);
        collect(c.kind);
        EXPECT_EQ(coins() - before, 8 + c.amount);
        m_harness->advance(0.3);
        EXPECT_EQ(coinLabel(layer)->getString(), eng::formatString("+%d", 8 + c.amount));
        // A second video pays the flat hundred.
        post(kNotifyVideoCompleted);
        collect(4);
        EXPECT_EQ(coins() - before, 8 + c.amount + 100);
    }
}

TEST_F(GameOverLayerTest, TenTimesOfferSetsThePendingOfferAndStartsAVideo) {
    videoReady(true);
    GameOverLayer* layer = open(2.f, 4);
    VideoGetCoinsUI* offer = VideoGetCoinsUI::create();
    layer->addChild(offer, 10);
    m_harness->frame();
    eng::Button* watch = nullptr;
    for (eng::Button* b : all<eng::Button>(offer))
        if (b->getTag() == VideoGetCoinsUI::kTagWatch) watch = b;
    tapOn(watch);   // before the screen's own offer comes up
    EXPECT_EQ(layer->m_videoOfferKind, GameOverLayer::kOfferTen);
    EXPECT_EQ(m_java->countCalls("showVideo"), 1u);
    EXPECT_TRUE(all<VideoGetCoinsUI>(layer).empty());
}

TEST_F(GameOverLayerTest, RatePromptComesOnEveryThirdScreenOncePerDay) {
    m_java->forgetAll();   // the prompt follows the ads switch
    eng::Device::pinClock(1790000000);
    auto promptShown = [](GameOverLayer* layer) { return !all<RateUs>(layer).empty(); };

    state()->m_gameOverCount = 2;   // this screen is the third
    GameOverLayer* first = open(1.f);
    EXPECT_TRUE(promptShown(first));
    EXPECT_TRUE(first->m_isRatePromptShown);
    const std::string day = store()->getStringForKey("ShowRateDay");
    EXPECT_EQ(day.substr(10), " 00:00:00");

    state()->m_gameOverCount = 5;   // the sixth, the same day
    EXPECT_FALSE(promptShown(open(1.f)));
    state()->m_gameOverCount = 6;   // the seventh, not a multiple of three
    eng::Device::pinClock(1790000000 + 86400);
    EXPECT_FALSE(promptShown(open(1.f)));
    state()->m_gameOverCount = 8;   // the ninth, the next day
    EXPECT_TRUE(promptShown(open(1.f)));
    EXPECT_NE(store()->getStringForKey("ShowRateDay"), day);

    store()->setIntegerForKey(kKeyRateUsVersion, 150);   // rated: never again
    state()->m_gameOverCount = 11;
    eng::Device::pinClock(1790000000 + 2 * 86400);
    EXPECT_FALSE(promptShown(open(1.f)));
}

// A promoted app on the result screen, with the bundled panel pictures: the
// panel sits between BACK and SHARE, and each of the three answers its own tap.
TEST_F(GameOverLayerTest, PromotionPanelLeavesBackAndShareTheirTaps) {
    m_java->forgetAll();   // ads, sharing and the panel on
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    cache->setArchiveKey(GameSettings::sheetKey().data());
    ASSERT_TRUE(cache->addSpriteFramesWithFile(std::string(BRISKO_ASSET_DIR) + "/Assets.plist"));
    writePng("promo_icon.png", 120, 120);
    ScreenHooks::get().nextPromoApp = [this](PromoApp& out) {
        out.iconFile = m_harness->assetRoot() + "promo_icon.png";
        out.message = "Try our other game";
        out.isEmpty = false;
        return true;
    };
    int popups = 0, menus = 0;
    ScreenHooks::get().createPromoPopup = [&popups](const PromoApp&) -> eng::Node* {
        ++popups;
        return eng::Node::create();
    };
    ScreenHooks::get().createMainMenuScene = [&menus] {
        ++menus;
        return eng::Scene::create();
    };

    // (Two screens each: the third result screen would bring the rate prompt.)
    GameOverLayer* layer = open(2.f);
    ASSERT_NE(item(layer, GameOverLayer::kTagPromo), nullptr) << "the panel is shown";
    tapOn(item(layer, GameOverLayer::kTagBack));
    EXPECT_EQ(menus, 1) << "BACK goes to the main menu";
    EXPECT_EQ(popups, 0);

    layer = open(2.f);
    tapOn(item(layer, GameOverLayer::kTagShare));
    m_harness->advance(1.2);
    EXPECT_EQ(m_java->countCalls("shareToWXWithWebpage"), 1u) << "SHARE shares";
    EXPECT_EQ(popups, 0);
    tapOn(item(layer, GameOverLayer::kTagPromo));
    EXPECT_EQ(popups, 1) << "the panel opens the promotion";
}

}   // namespace
