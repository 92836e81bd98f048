#pragma once
// The natives the Java side calls, as plain functions the desktop host and
// the tests call from any thread. Reads answer at once on the calling thread;
// work that touches scenes, notifications or managers is handed to the
// engine thread. The JVM reaches them through the JNI-shaped exports
// (Java_<class path>_<method>) in jni/JniEntryPoints.
#include <cstdint>
#include <functional>
#include <string>

#include "game/platform/JavaClasses.h"

// Where natives hand work to parts of the game built elsewhere. Set once at
// start-up on the engine thread; every hook runs on the engine thread.
struct NativeHooks {
    // Download progress of a promoted game (the cross-promotion manager).
    std::function<void(int progress, int state, const std::string& packageName)> setDownloadInfo;

    static void install(NativeHooks hooks);
    static NativeHooks current();
};

namespace natives {

// com/tovak/platform/Common
bool isNativeAdEnable();
// com/tovak/platform/AppPlatform
void nativeLoadNextAds(int32_t isMust);
void nativeShowNextAds();
// com/tovak/platform/AdsMgr. 0.2 s later on the engine thread:
// "NOTIFICATION_VIDEO_COMPLETED" (when completed) and then
// "NOTIFICATION_VIDEO_CLOSE".
void nativeVideoClosed(bool completed);
// com/tovak/download/DownloadManger. packageName may be null (an empty name).
void nativeUpdateProgress(int32_t progress, int32_t state, const char* packageName);

// The host activity.
bool nativeIsShowAiPaiVideoBar();
bool nativeIsUseAiPai();
// The writable directory.
std::string nativeGetWritablePath();
// 0.2 s later on the engine thread: "SHARE_REWARD_CALLBACK_NOTIFICATION".
void nativeShareSuccessNotification();
// Ends the engine's main loop; nothing is saved on this path.
void nativeExitGame();

} // namespace natives
