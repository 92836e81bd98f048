#pragma once
// The natives the Java side calls, as plain functions the desktop host and
// the tests call from any thread. Reads answer at once on the calling thread;
// work that touches scenes, notifications or managers is handed to the
// engine thread.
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

extern "C" {

bool Java_com_tovak_platform_Common_isNativeAdEnable();
void Java_com_tovak_platform_AppPlatform_nativeLoadNextAds(int32_t isMust);
void Java_com_tovak_platform_AppPlatform_nativeShowNextAds();
// 0.2 s later on the engine thread: "NOTIFICATION_VIDEO_COMPLETED" (when
// completed) and then "NOTIFICATION_VIDEO_CLOSE".
void Java_com_tovak_platform_AdsMgr_nativeVideoClosed(bool completed);
// packageName may be null (an empty name).
void Java_com_tovak_download_DownloadManger_nativeUpdateProgress(int32_t progress, int32_t state,
                                                                  const char* packageName);

bool BRISKO_HOST_NATIVE(nativeIsShowAiPaiVideoBar)();
bool BRISKO_HOST_NATIVE(nativeIsUseAiPai)();
// The writable directory; the text stays valid until the next call on the
// same thread.
const char* BRISKO_HOST_NATIVE(nativeGetWritablePath)();
// 0.2 s later on the engine thread: "SHARE_REWARD_CALLBACK_NOTIFICATION".
void BRISKO_HOST_NATIVE(nativeShareSuccessNotification)();
// Ends the engine's main loop; nothing is saved on this path.
void BRISKO_HOST_NATIVE(nativeExitGame)();

} // extern "C"
