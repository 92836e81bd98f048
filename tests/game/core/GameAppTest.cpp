// Start-up, background and the return to the foreground, and the splash.
#include <gtest/gtest.h>

#include <memory>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/GameApp.h"
#include "game/core/GameKeys.h"
#include "game/core/LuanchScene.h"
#include "game/platform/JavaClasses.h"
#include "game/platform/Platform.h"
#include "game/platform/UmengConfigMgr.h"
#include "tests/game/core/CoreTestEnv.h"

namespace {

// Drives the app through launch, background and foreground on a headless engine, and checks the
// store, the shared state, the notifications and the rewards that result. The fixture records
// reward calls and posts in two lists and pins the clock, so the time away is set through
// m_leaveTime and not by waiting. Rewards and posts come a moment after the return, so tests
// advance the harness before they count them. A restart keeps the store but drops the in-memory
// state, which shows what survives a process.
struct RewardCall {
    eng::Node* parent;
    int z, amount, kind;
};

class GameAppTest : public CoreTestEnv {
protected:
    // The base goes first because it saves the hooks; if the recorder were installed earlier,
    // TearDown would hand the recorder on to later tests.
    void SetUp() override {
        CoreTestEnv::SetUp();
        Platform::resetInstance();
        UmengConfigMgr::resetInstance();
        CoreHooks::get().showReward = [this](eng::Node* parent, int z, int amount, int kind) {
            m_rewards.push_back({parent, z, amount, kind});
        };
        // The names share one list, so a test can check the order of posts as well as their
        // number.
        for (const char* name : {kNotifyBackFromBackground, kNotifyUpdateTovakAppInfo, kNotifyShareReward})
            eng::NotificationCenter::getInstance()->addObserver(this, name, [this, name](eng::Object*) {
                m_posted.push_back(name);
            });
        eng::Device::pinClock(kNow);
    }
    // The observers hold a pointer to this fixture, so they are removed before it goes. The app is
    // destroyed while the harness still exists, since the base TearDown resets that.
    void TearDown() override {
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        m_app.reset();
        Platform::resetInstance();
        UmengConfigMgr::resetInstance();
        CoreTestEnv::TearDown();
    }
    // A failed ASSERT in here leaves only this helper; the calling test goes on.
    void start() {
        m_app = std::make_unique<GameApp>();
        ASSERT_TRUE(m_app->applicationDidFinishLaunching());
        m_harness->frame();
    }
    // A fresh process over the same store.
    void restart() {
        // SingletonState and CfgMgr are rebuilt while the store stays open, so a value seen after
        // the restart was read from the store or set by the launch. With no app yet, the reset
        // does nothing, so a test may call this first.
        m_app.reset();
        resetSingletons();
        m_harness->director()->resetForTests();
        start();
    }
    // No time passes between the two calls on the pinned clock. A test that needs an absence sets
    // m_leaveTime beforehand.
    void backAndForth() {
        m_app->applicationDidEnterBackground();
        m_app->applicationWillEnterForeground();
    }
    void gameBoxInstalled(bool installed) {
        m_java->answer(javaclass::kHostActivity, "isInstallApp", "(Ljava/lang/String;)Z", eng::JavaValue{installed});
    }

    // Leave times count back from this value: kNow - 8 is eight seconds away.
    static constexpr std::time_t kNow = 1790000000;
    std::unique_ptr<GameApp> m_app;
    std::vector<RewardCall> m_rewards;
    std::vector<std::string> m_posted;
};

} // namespace

TEST_F(GameAppTest, FirstAndSecondStart) {
    start();
    EXPECT_TRUE(store()->getBoolForKey(kKeyFirstInApp));
    EXPECT_TRUE(store()->getBoolForKey(kKeyShowCoinsInGame));
    EXPECT_EQ(store()->getStringForKey(kKeyColorUnlockedList), "0");
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(store()->getIntegerForKey(kKeyColorCurChoosed, -1), 0);
    EXPECT_EQ(store()->getIntegerForKey(kKeyInGameCounts), 1);
    EXPECT_EQ(store()->getIntegerForKey(kKeyEnterGameNumber), 1) << "every start is an entry the novice gift counts";
    // The first run uses pure black, while theme 0 of the table has 33, 33, 33. The name BLACK is
    // the same for both, so only the colour tells them apart.
    EXPECT_EQ(state()->m_curColor.fgColor, eng::Color3B(0, 0, 0));
    EXPECT_EQ(state()->m_curColor.bgColor, eng::Color3B(255, 255, 255));
    EXPECT_EQ(state()->m_curColor.name, "BLACK");
    EXPECT_EQ(state()->m_curColor.price, 0);
    EXPECT_EQ(eng::FileUtils::getInstance()->getSearchPaths().size(), 5u);
    EXPECT_DOUBLE_EQ(m_harness->director()->getAnimationInterval(), 1.0 / 60.0);
    ASSERT_NE(m_harness->runningScene(), nullptr);

    // Settings changed by the player survive; the theme is theme 0 of the table now.
    store()->setBoolForKey(kKeyShowCoinsInGame, false);
    restart();
    // A launch that wrote its defaults again would turn this back to true.
    EXPECT_FALSE(store()->getBoolForKey(kKeyShowCoinsInGame));
    EXPECT_EQ(state()->m_curColor.fgColor, eng::Color3B(33, 33, 33));
    EXPECT_EQ(state()->m_curColor.name, "BLACK");
    EXPECT_EQ(store()->getIntegerForKey(kKeyInGameCounts), 2);
    EXPECT_EQ(store()->getIntegerForKey(kKeyEnterGameNumber), 2);
}

TEST_F(GameAppTest, FirstRunThemeNameInChinese) {
    eng::Device::setLanguage(eng::LanguageType::Chinese);
    start();
    // Theme 0 of the table has another Chinese name, 经典黑, so this text belongs to the first run
    // alone.
    EXPECT_EQ(state()->m_curColor.name, "酷炫黑");
}

TEST_F(GameAppTest, StoredThemeIsRestoredAndBadIndexesFallBackToThemeZero) {
    struct Case {
        int index;
        eng::Color3B fg;
    };
    // The table has 13 themes, so 12 is the last good index and 13 falls back. Theme 12 is
    // restored although the unlocked list holds just 0 and 7: the range decides here, not the
    // list.
    const std::vector<Case> cases = {{7, {211, 168, 9}}, {12, {190, 44, 69}}, {13, {33, 33, 33}},
                                     {-1, {33, 33, 33}}, {999, {33, 33, 33}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Both keys are written before the first launch too, so its first-run theme does not
        // replace the stored one.
        store()->setStringForKey(kKeyColorUnlockedList, "0,7");
        store()->setIntegerForKey(kKeyColorCurChoosed, c.index);
        restart();
        EXPECT_EQ(state()->m_curColor.fgColor, c.fg);
    }
}

TEST_F(GameAppTest, BackgroundPausesAndForegroundPostsAfterTheHandOver) {
    start();
    m_app->applicationDidEnterBackground();
    EXPECT_TRUE(m_harness->director()->isPaused());
    EXPECT_FALSE(m_harness->director()->isAnimationRunning());
    m_app->applicationWillEnterForeground();
    EXPECT_FALSE(m_harness->director()->isPaused());
    EXPECT_TRUE(m_harness->director()->isAnimationRunning());
    // The posts are due after more than 0.15 s and at the latest 0.25 s after the return; the two
    // steps enclose that moment.
    m_harness->advance(0.15);
    EXPECT_TRUE(m_posted.empty());
    m_harness->advance(0.1);
    EXPECT_EQ(m_posted, (std::vector<std::string>{kNotifyBackFromBackground, kNotifyUpdateTovakAppInfo}));
}

TEST_F(GameAppTest, FollowRewardNeedsEightSecondsAway) {
    start();
    // Seven seconds is one too few. The flag drops all the same, so a short trip uses up the
    // pending reward and a later return does not pay it.
    state()->m_leaveTime = kNow - 7;
    state()->m_isFollowRewardPending = true;
    backAndForth();
    m_harness->advance(0.5);
    EXPECT_FALSE(state()->m_isFollowRewardPending);
    EXPECT_TRUE(m_rewards.empty());
    EXPECT_FALSE(store()->getBoolForKey(kKeyAlreadyFollow));

    state()->m_leaveTime = kNow - 8;
    state()->m_isFollowRewardPending = true;
    backAndForth();
    // The decision is made on return but the payout is delayed, so nothing is recorded until the
    // harness advances.
    EXPECT_TRUE(m_rewards.empty());
    m_harness->advance(0.25);
    ASSERT_EQ(m_rewards.size(), 1u);
    EXPECT_EQ(m_rewards[0].parent, m_harness->runningScene());
    EXPECT_EQ(m_rewards[0].z, 999999);
    EXPECT_EQ(m_rewards[0].amount, 1000);
    EXPECT_EQ(m_rewards[0].kind, 4);
    EXPECT_TRUE(store()->getBoolForKey(kKeyAlreadyFollow));

    // Paid once: the flag is down.
    backAndForth();
    m_harness->advance(0.5);
    EXPECT_EQ(m_rewards.size(), 1u);
}

TEST_F(GameAppTest, PendingVideoHeroIsUnlockedOnReturn) {
    start();
    state()->m_pendingHeroUnlock = 6;   // no follow action: m_leaveTime is 0
    backAndForth();
    // The id is appended behind a comma even when the list is empty, which gives the leading
    // comma.
    EXPECT_EQ(store()->getStringForKey(kKeyHeroUnlockedList), ",6");
    m_harness->advance(0.25);
    EXPECT_EQ(std::count(m_posted.begin(), m_posted.end(), std::string(kNotifyShareReward)), 1);
    EXPECT_EQ(state()->m_pendingHeroUnlock, 6);   // the hero picker clears it

    // Heroes that are not video heroes, or a return within 8 s, unlock nothing.
    m_posted.clear();
    // The first trip tests the kind of hero and the second the time away, 3 s against the required
    // 8.
    state()->m_pendingHeroUnlock = 2;
    backAndForth();
    state()->m_pendingHeroUnlock = 7;
    state()->m_leaveTime = kNow - 3;
    backAndForth();
    m_harness->advance(0.25);
    EXPECT_EQ(store()->getStringForKey(kKeyHeroUnlockedList), ",6");
    EXPECT_EQ(std::count(m_posted.begin(), m_posted.end(), std::string(kNotifyShareReward)), 0);
}

TEST_F(GameAppTest, GameBoxRewardOnceAfterInstall) {
    start();
    state()->m_isGameBoxInstallPending = true;
    gameBoxInstalled(false);
    backAndForth();
    m_harness->advance(0.25);
    // Without the app installed the flag stays up, so a later return can still pay. The follow
    // reward differs: its flag falls on the first return.
    EXPECT_TRUE(state()->m_isGameBoxInstallPending);
    EXPECT_TRUE(m_rewards.empty());

    gameBoxInstalled(true);
    backAndForth();
    m_harness->advance(0.25);
    EXPECT_FALSE(state()->m_isGameBoxInstallPending);
    ASSERT_EQ(m_rewards.size(), 1u);
    EXPECT_EQ(m_rewards[0].amount, 1000);
    EXPECT_TRUE(store()->getBoolForKey(kKeyGetInstallTovakCoins));

    // The stored key marks the reward as paid, so raising the flag again only gets it cleared.
    state()->m_isGameBoxInstallPending = true;
    backAndForth();
    m_harness->advance(0.25);
    EXPECT_FALSE(state()->m_isGameBoxInstallPending);
    EXPECT_EQ(m_rewards.size(), 1u);
}

TEST_F(GameAppTest, SplashHandsOverToTheLoadingSceneAfterTwoSeconds) {
    // The hook hands out a bare pointer about two seconds from now, so this reference keeps the
    // scene alive until then.
    eng::Ref<eng::Scene> loading(eng::Scene::create());
    CoreHooks::get().createLoadingScene = [&loading] { return loading.get(); };
    start();
    eng::Scene* splash = m_harness->runningScene();
    m_harness->tap(340, 568);   // cannot be skipped
    // 1.8 s lies before the hand-over and 2.1 s in total lies after it.
    m_harness->advance(1.8);
    EXPECT_EQ(m_harness->runningScene(), splash);
    m_harness->advance(0.3);
    EXPECT_EQ(m_harness->runningScene(), loading.get());
}

TEST_F(GameAppTest, SplashWithoutALoadingSceneStays) {
    // With an empty hook the hand-over must log a message and leave the splash running, not call
    // the hook or switch to a null scene.
    CoreHooks::get().createLoadingScene = nullptr;
    m_harness->runScene(LuanchScene::createScene());
    eng::Scene* splash = m_harness->runningScene();
    m_harness->advance(3.0);
    EXPECT_EQ(m_harness->runningScene(), splash);
    EXPECT_TRUE(m_harness->logContains("no loading scene"));
}
