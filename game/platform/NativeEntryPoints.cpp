#include "game/platform/NativeEntryPoints.h"

#include <mutex>

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/SingletonState.h"
#include "game/platform/UmengConfigMgr.h"

namespace {

std::mutex g_hooksMutex;
NativeHooks g_hooks;

constexpr float kHandOverDelay = 0.2f;

// On the engine thread: a delay and a call-back on the running scene, so the
// work dies with the scene like any other delayed work of the game.
void runDelayedOnEngineThread(std::function<void()> work) {
    eng::Director::getInstance()->runOnEngineThread([work = std::move(work)]() {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (!scene) {
            // Nothing to hang the delay on: a lost reward would be worse than an early one.
            eng::logWarning("no running scene for a delayed native call-back; running it now");
            work();
            return;
        }
        scene->runAction(eng::Sequence::create(eng::DelayTime::create(kHandOverDelay), eng::CallFunc::create(work)));
    });
}

} // namespace

void NativeHooks::install(NativeHooks hooks) {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_hooks = std::move(hooks);
}

NativeHooks NativeHooks::current() {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    return g_hooks;
}

namespace natives {

bool isNativeAdEnable() { return UmengConfigMgr::getInstance()->isADEnabled(); }

void nativeLoadNextAds(int32_t isMust) {
    // The run state belongs to the engine thread.
    eng::Director::getInstance()->runOnEngineThread([]() {
        SingletonState* state = SingletonState::getInstance();
        state->bufferNextAds(state->m_nextLoadAdTag);
    });
    eng::log("AD:缓冲下一个广告完毕!isMust:%d", isMust);
}

void nativeShowNextAds() {
    eng::Director::getInstance()->runOnEngineThread([]() {
        SingletonState* state = SingletonState::getInstance();
        state->showNextInterstitialByAdTag(state->m_nextShowAdTag);
    });
    eng::log("AD:显示下一个广告完毕!");
}

void nativeVideoClosed(bool completed) {
    runDelayedOnEngineThread([completed]() {
        auto* center = eng::NotificationCenter::getInstance();
        if (completed) {
            center->postNotification("NOTIFICATION_VIDEO_COMPLETED");
            center->postNotification("NOTIFICATION_VIDEO_CLOSE");
            eng::log("-----------------nativeVideoCompleted: true");
        } else {
            center->postNotification("NOTIFICATION_VIDEO_CLOSE");
            eng::log("-----------------nativeVideoCompleted: false");
        }
    });
}

void nativeUpdateProgress(int32_t progress, int32_t state, const char* packageName) {
    std::string name = packageName ? packageName : "";
    eng::Director::getInstance()->runOnEngineThread([progress, state, name = std::move(name)]() {
        if (auto hook = NativeHooks::current().setDownloadInfo) hook(progress, state, name);
    });
}

bool nativeIsShowAiPaiVideoBar() {
    return eng::UserDefault::getInstance()->getBoolForKey("IS_VideoShowBar", false);
}

bool nativeIsUseAiPai() {
    return eng::UserDefault::getInstance()->getBoolForKey("IS_VideoShowBar", false);
}

std::string nativeGetWritablePath() { return eng::FileUtils::getInstance()->getWritablePath(); }

void nativeShareSuccessNotification() {
    runDelayedOnEngineThread(
        []() { eng::NotificationCenter::getInstance()->postNotification("SHARE_REWARD_CALLBACK_NOTIFICATION"); });
}

void nativeExitGame() {
    // The Director's state belongs to the engine thread; the queue is drained
    // even while the animation is stopped.
    eng::Director::getInstance()->runOnEngineThread([]() { eng::Director::getInstance()->end(); });
}

} // namespace natives
