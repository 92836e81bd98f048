#include "game/core/GameApp.h"

#include <functional>

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/CoreHooks.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/GameSettings.h"
#include "game/core/LuanchScene.h"
#include "game/core/SingletonState.h"
#include "game/platform/AnalyticsSdk.h"
#include "game/platform/Platform.h"
#include "game/platform/UmengConfigMgr.h"
#include "engine/platform/AudioEngine.h"

namespace {

constexpr const char* kGameBoxPackage = "com.tovak.hubbo";

// A 0.2 s delay and a call-back on the scene running now: the work dies with
// that scene, as every delayed hand-over of the game does.
void afterHandOver(std::function<void(eng::Scene* scene)> work) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) {
        eng::logWarning("no running scene on return to the app; delayed work dropped");
        return;
    }
    scene->runAction(eng::Sequence::create(eng::DelayTime::create(GameApp::kHandOverDelay),
                                           eng::CallFunc::create([scene, work] { work(scene); })));
}

void post(const char* name) { eng::NotificationCenter::getInstance()->postNotification(name); }

} // namespace

bool GameApp::applicationDidFinishLaunching() {
    SingletonState* state = SingletonState::getInstance();
    eng::Director* director = eng::Director::getInstance();
    // The host owns the window and hands the Director its size and renderer.
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight);
    eng::FileUtils::getInstance()->setSearchPaths({"sounds", "cfgs", "AdRes", "holiday", "shuttleJson"});
    director->setAnimationInterval(1.0 / 60.0);
    eng::SpriteFrameCache::getInstance()->setArchiveKey(GameSettings::sheetKey().data());

    AnalyticsSdk::start(GameSettings::analyticsAppKey(), "android");
    UmengConfigMgr::getInstance();

    eng::UserDefault* store = eng::UserDefault::getInstance();
    if (!store->getBoolForKey(kKeyFirstInApp, false)) {
        store->setBoolForKey(kKeyFirstInApp, true);
        store->setBoolForKey(kKeyShowCoinsInGame, true);
    }
    applyStoredTheme();
    store->setIntegerForKey(kKeyInGameCounts, store->getIntegerForKey(kKeyInGameCounts, 0) + 1);
    // Each start is one more entry into the game: the novice gift waits for
    // the fourth, so a new player meets it once the game has become a habit.
    store->setIntegerForKey(kKeyEnterGameNumber, store->getIntegerForKey(kKeyEnterGameNumber, 0) + 1);
    store->flush();

    eng::Scene* splash = LuanchScene::createScene();
    if (!splash) {
        eng::logError("the splash scene could not be built");
        return false;
    }
    director->runWithScene(splash);
    (void)state;
    return true;
}

void GameApp::applyStoredTheme() {
    SingletonState* state = SingletonState::getInstance();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    if (store->getStringForKey(kKeyColorUnlockedList, "").empty()) {
        store->setIntegerForKey(kKeyColorCurChoosed, 0);
        store->setStringForKey(kKeyColorUnlockedList, "0");
        // The first run paints black on white; this is not theme 0 of the
        // table and lasts until a theme is picked or the app starts again.
        tagColorSt first;
        first.fgColor = eng::Color3B(0, 0, 0);
        first.bgColor = eng::Color3B(255, 255, 255);
        first.name = state->isCN() ? "酷炫黑" : "BLACK";
        first.price = 0;
        state->m_curColor = first;
        return;
    }
    state->m_curColor = GameModeConfig::getColorByIndex(store->getIntegerForKey(kKeyColorCurChoosed, 0));
}

void GameApp::applicationDidEnterBackground() {
    eng::Director* director = eng::Director::getInstance();
    director->stopAnimation();
    director->pause();
    eng::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void GameApp::applicationWillEnterForeground() {
    eng::Director* director = eng::Director::getInstance();
    eng::AudioEngine::getInstance()->resumeBackgroundMusic();
    director->startAnimation();
    director->resume();

    afterHandOver([](eng::Scene*) {
        post(kNotifyBackFromBackground);
        post(kNotifyUpdateTovakAppInfo);
    });

    SingletonState* state = SingletonState::getInstance();
    const long away = static_cast<long>(eng::Device::now() - state->m_leaveTime);

    // A video hero chosen before leaving; the hero picker clears the pending
    // value when it hears the notification.
    if ((state->m_pendingHeroUnlock == 6 || state->m_pendingHeroUnlock == 7) && away >= kMinSecondsAway) {
        GameModeConfig::unlockHeroByIndex(state->m_pendingHeroUnlock);
        afterHandOver([](eng::Scene*) { post(kNotifyShareReward); });
    }

    if (state->m_isFollowRewardPending) {
        state->m_isFollowRewardPending = false;
        // Coming back sooner means the account was not followed: no reward.
        if (away >= kMinSecondsAway) {
            afterHandOver([](eng::Scene* scene) {
                CoreHooks::callShowReward(scene, 999999, 1000, 4);
                eng::UserDefault::getInstance()->setBoolForKey(kKeyAlreadyFollow, true);
            });
        }
    }

    if (Platform::getInstance()->isInstalledApp(kGameBoxPackage) && state->m_isGameBoxInstallPending) {
        state->m_isGameBoxInstallPending = false;
        eng::UserDefault* store = eng::UserDefault::getInstance();
        if (!store->getBoolForKey(kKeyGetInstallTovakCoins, false)) {
            store->setBoolForKey(kKeyGetInstallTovakCoins, true);
            afterHandOver([](eng::Scene* scene) { CoreHooks::callShowReward(scene, 999999, 1000, 4); });
        }
    }
}
