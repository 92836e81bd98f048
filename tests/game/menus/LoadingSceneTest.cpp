// The loading scene: the four timed stages, the sheets and the key, the hand
// over to the main menu, and the daily reward run with its nine coins.
#include "game/core/LuanchScene.h"
#include "game/menus/AndroidDefault.h"
#include "tests/game/menus/MenuTestEnv.h"

namespace {

class LoadingSceneTest : public MenuTestEnv {
protected:
    AndroidDefault* startLoading() {
        m_harness->runScene(AndroidDefault::createScene());
        return layerOf<AndroidDefault>();
    }
    // Seconds since the loading scene started, in whole frames.
    void runUntil(double seconds) { m_harness->frames(eng::test::Harness::framesFor(seconds) - m_frames), m_frames = eng::test::Harness::framesFor(seconds); }
    int m_frames = 0;
    int coins() const { return store()->getIntegerForKey(kKeyCoins, 0); }
};

} // namespace

TEST_F(LoadingSceneTest, SplashHandsOverToTheLoadingScene) {
    m_harness->runScene(LuanchScene::createScene());
    m_harness->advance(2.05);
    EXPECT_NE(layerOf<AndroidDefault>(), nullptr);
}

TEST_F(LoadingSceneTest, SecondStartOfTheDayOpensTheMainMenuAfterTheFourStages) {
    ASSERT_TRUE(state()->isDailyReward());   // an earlier start today
    AndroidDefault* loading = startLoading();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getTag(), 1);
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();

    runUntil(0.15);
    EXPECT_EQ(frames->getSpriteFrameByName("role1_00.png"), nullptr);
    runUntil(0.25);   // stage 1: the key, then the main sheet
    EXPECT_NE(frames->getSpriteFrameByName("role1_00.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("C_1_Achievement_1.png"), nullptr);
    EXPECT_EQ(loading->getTag(), 2);
    EXPECT_NE(loading->getChildByTag(AndroidDefault::kTagSpinner), nullptr);
    EXPECT_NE(loading->getChildByTag(AndroidDefault::kTagHero), nullptr);
    runUntil(0.75);   // stage 2: the badges with the same key, the ads
    EXPECT_NE(frames->getSpriteFrameByName("C_1_Achievement_1.png"), nullptr);
    EXPECT_EQ(loading->getTag(), 3);
    runUntil(1.30);
    EXPECT_EQ(loading->getTag(), 4);
    runUntil(1.65);
    EXPECT_NE(layerOf<AndroidDefault>(), nullptr);
    runUntil(1.75);
    EXPECT_NE(mainMenu(), nullptr);
    EXPECT_EQ(coins(), 0);
}

TEST_F(LoadingSceneTest, FirstStartOfTheDayPaysNineCoinsOnArrivalThenOpensTheMainMenu) {
    store()->setIntegerForKey(kKeyCoins, 5);
    AndroidDefault* loading = startLoading();
    ASSERT_NE(loading, nullptr);
    runUntil(1.8);
    auto* word = dynamic_cast<eng::Label*>(loading->getChildByTag(AndroidDefault::kTagLoadingLabel));
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->getString(), "DAILY REWARD");

    runUntil(2.3);   // the coins stand on the line, 68 points apart
    ASSERT_EQ(loading->m_coins.size(), 9u);
    for (size_t k = 0; k < 9; ++k) EXPECT_FLOAT_EQ(loading->m_coins[k]->getPositionX(), 68.f * (k + 1));
    auto* counter = dynamic_cast<eng::Label*>(loading->getChildByTag(AndroidDefault::kTagCoinCount));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getString(), "5");

    // The first coin is touched soon after the run starts at 3.1 s; it pays
    // only when it reaches the counter half a second later.
    int touchedAt = -1;
    for (int f = 0; f < 60 && touchedAt < 0; ++f) {
        m_harness->frame();
        ++m_frames;
        if (loading->m_coins[0]->getTag() == AndroidDefault::kTagCoinTaken) touchedAt = m_frames;
    }
    ASSERT_GT(touchedAt, 0);
    EXPECT_EQ(coins(), 5);
    m_harness->frames(25);
    m_frames += 25;
    EXPECT_EQ(coins(), 5);
    m_harness->frames(7);
    m_frames += 7;
    EXPECT_EQ(coins(), 6);
    EXPECT_EQ(counter->getString(), "6");

    runUntil(5.55);
    EXPECT_NE(layerOf<AndroidDefault>(), nullptr);
    EXPECT_EQ(coins(), 14);
    EXPECT_EQ(counter->getString(), "14");
    for (eng::Sprite* coin : loading->m_coins) EXPECT_EQ(coin->getTag(), AndroidDefault::kTagCoinTaken);
    EXPECT_EQ(audio()->countEffect("COIN.mp3"), 9);
    runUntil(5.65);
    EXPECT_NE(mainMenu(), nullptr);
    EXPECT_EQ(coins(), 14);
}

TEST_F(LoadingSceneTest, ChineseDeviceShowsATipAndTheChineseRewardTitle) {
    eng::Device::setLanguage(eng::LanguageType::Chinese);
    resetSingletons();
    AndroidDefault* loading = startLoading();
    ASSERT_NE(loading, nullptr);
    // The background, the word and one tip.
    int labels = 0;
    for (const eng::Ref<eng::Node>& child : loading->getChildren())
        if (dynamic_cast<eng::Label*>(child.get())) ++labels;
    EXPECT_EQ(labels, 2);
    runUntil(1.8);
    auto* word = dynamic_cast<eng::Label*>(loading->getChildByTag(AndroidDefault::kTagLoadingLabel));
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->getString(), "每日登陆奖励");
}

// The hero that runs across the word starts on top of it, clear of the
// letters, whichever hero is drawn.
TEST_F(LoadingSceneTest, TheRunningHeroStandsOnTheWordClearOfItsLetters) {
    AndroidDefault* loading = startLoading();
    ASSERT_NE(loading, nullptr);
    runUntil(0.25);
    eng::Node* word = loading->getChildByTag(AndroidDefault::kTagLoadingLabel);
    eng::Node* hero = loading->getChildByTag(AndroidDefault::kTagHero);
    ASSERT_NE(word, nullptr);
    ASSERT_NE(hero, nullptr);
    const eng::Rect wordBox = word->getBoundingBox(), heroBox = hero->getBoundingBox();
    EXPECT_GE(heroBox.getMinY(), wordBox.getMaxY() - 1.f) << "hero " << heroBox.getMinY() << " word top " << wordBox.getMaxY();
    EXPECT_NEAR(heroBox.getMidX(), wordBox.getMinX(), 1.f);
}
