#pragma once
// The game's natives in the shape a JVM binds: Java_<class path>_<method>
// (JNIEnv*, jclass, ...), static natives of the classes that declare them.
// Each converts its arguments (texts through UTF-16) and hands over to the
// plain natives, which move the work to the engine thread.
#include <jni.h>

#include "game/platform/JavaClasses.h"

// Binds every native to the class that declares it; a class the running VM
// does not have is skipped with a log line. False when any binding failed.
bool registerGameNatives(JNIEnv* env);

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_tovak_platform_Common_isNativeAdEnable(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_tovak_platform_AppPlatform_nativeLoadNextAds(JNIEnv* env, jclass cls, jint isMust);
JNIEXPORT void JNICALL Java_com_tovak_platform_AppPlatform_nativeShowNextAds(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_tovak_platform_AdsMgr_nativeVideoClosed(JNIEnv* env, jclass cls, jboolean completed);
JNIEXPORT void JNICALL Java_com_tovak_download_DownloadManger_nativeUpdateProgress(JNIEnv* env, jclass cls,
                                                                                   jint progress, jint state,
                                                                                   jstring packageName);

JNIEXPORT jboolean JNICALL BRISKO_HOST_NATIVE(nativeIsShowAiPaiVideoBar)(JNIEnv* env, jclass cls);
JNIEXPORT jboolean JNICALL BRISKO_HOST_NATIVE(nativeIsUseAiPai)(JNIEnv* env, jclass cls);
JNIEXPORT jstring JNICALL BRISKO_HOST_NATIVE(nativeGetWritablePath)(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL BRISKO_HOST_NATIVE(nativeShareSuccessNotification)(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL BRISKO_HOST_NATIVE(nativeExitGame)(JNIEnv* env, jclass cls);

} // extern "C"
