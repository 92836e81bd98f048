/*
 * Bridges Java calls into the game: thin exported functions turn JNI values into C++ ones and pass
 * them to the natives namespace, turning results back into jboolean or jstring on the way out. The
 * second half lists the same functions in a table, which registerGameNatives walks to bind them
 * explicitly through RegisterNatives. A new native therefore needs both an exported function and a
 * table row, and its signature string has to match the function's parameters.
 */
#include "game/platform/jni/JniEntryPoints.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/platform/jni/JniJavaSide.h"
#include "engine/platform/jni/JniText.h"
#include "game/platform/NativeEntryPoints.h"

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_tovak_platform_Common_isNativeAdEnable(JNIEnv*, jclass) {
    return natives::isNativeAdEnable() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_tovak_platform_AppPlatform_nativeLoadNextAds(JNIEnv*, jclass, jint isMust) {
    natives::nativeLoadNextAds(isMust);
}

JNIEXPORT void JNICALL Java_com_tovak_platform_AppPlatform_nativeShowNextAds(JNIEnv*, jclass) {
    natives::nativeShowNextAds();
}

JNIEXPORT void JNICALL Java_com_tovak_platform_AdsMgr_nativeVideoClosed(JNIEnv*, jclass, jboolean completed) {
    natives::nativeVideoClosed(completed == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_com_tovak_download_DownloadManger_nativeUpdateProgress(JNIEnv* env, jclass, jint progress,
                                                                                   jint state, jstring packageName) {
    // The string owns the converted bytes, so the pointer handed on is valid just for the length
    // of this call. A null package name is passed on as nullptr, which keeps it distinct from an
    // empty one.
    const std::string name = eng::jni::javaStringToUtf8(env, packageName);
    natives::nativeUpdateProgress(progress, state, packageName ? name.c_str() : nullptr);
}

JNIEXPORT jboolean JNICALL BRISKO_HOST_NATIVE(nativeIsShowAiPaiVideoBar)(JNIEnv*, jclass) {
    return natives::nativeIsShowAiPaiVideoBar() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL BRISKO_HOST_NATIVE(nativeIsUseAiPai)(JNIEnv*, jclass) {
    return natives::nativeIsUseAiPai() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL BRISKO_HOST_NATIVE(nativeGetWritablePath)(JNIEnv* env, jclass) {
    return eng::jni::newJavaString(env, natives::nativeGetWritablePath());
}

JNIEXPORT void JNICALL BRISKO_HOST_NATIVE(nativeShareSuccessNotification)(JNIEnv*, jclass) {
    natives::nativeShareSuccessNotification();
}

JNIEXPORT void JNICALL BRISKO_HOST_NATIVE(nativeExitGame)(JNIEnv*, jclass) { natives::nativeExitGame(); }

} // extern "C"

namespace {

// One native together with the class that declares it; the class path is kept as text because the
// class is looked up during registration.
struct Binding {
    const char* classPath;
    JNINativeMethod method;
};

// The casts fit string literals and a typed function pointer into JNINativeMethod, whose fields
// are plain pointers. Nothing here checks the signature text against the function.
#define BRISKO_BIND(cls, name, sig, fn) {cls, {const_cast<char*>(name), const_cast<char*>(sig), reinterpret_cast<void*>(&fn)}}

const Binding kBindings[] = {
    BRISKO_BIND(javaclass::kCommon, "isNativeAdEnable", "()Z", Java_com_tovak_platform_Common_isNativeAdEnable),
    BRISKO_BIND(javaclass::kAppPlatform, "nativeLoadNextAds", "(I)V", Java_com_tovak_platform_AppPlatform_nativeLoadNextAds),
    BRISKO_BIND(javaclass::kAppPlatform, "nativeShowNextAds", "()V", Java_com_tovak_platform_AppPlatform_nativeShowNextAds),
    BRISKO_BIND(javaclass::kAdsMgr, "nativeVideoClosed", "(Z)V", Java_com_tovak_platform_AdsMgr_nativeVideoClosed),
    BRISKO_BIND(javaclass::kDownloadManager, "nativeUpdateProgress", "(IILjava/lang/String;)V",
                Java_com_tovak_download_DownloadManger_nativeUpdateProgress),
    BRISKO_BIND(javaclass::kHostActivity, "nativeIsShowAiPaiVideoBar", "()Z", BRISKO_HOST_NATIVE(nativeIsShowAiPaiVideoBar)),
    BRISKO_BIND(javaclass::kHostActivity, "nativeIsUseAiPai", "()Z", BRISKO_HOST_NATIVE(nativeIsUseAiPai)),
    BRISKO_BIND(javaclass::kHostActivity, "nativeGetWritablePath", "()Ljava/lang/String;",
                BRISKO_HOST_NATIVE(nativeGetWritablePath)),
    BRISKO_BIND(javaclass::kHostActivity, "nativeShareSuccessNotification", "()V",
                BRISKO_HOST_NATIVE(nativeShareSuccessNotification)),
    BRISKO_BIND(javaclass::kHostActivity, "nativeExitGame", "()V", BRISKO_HOST_NATIVE(nativeExitGame)),
};

#undef BRISKO_BIND

} // namespace

// Goes through the whole table even after a failure, so one missing class or method costs its own
// binding and the result still reports it.
bool registerGameNatives(JNIEnv* env) {
    bool all = true;
    for (const Binding& b : kBindings) {
        jclass cls = env->FindClass(b.classPath);
        // FindClass leaves an exception pending when it fails, and most JNI calls are not allowed
        // in that state. It is taken before anything else is asked of env.
        std::string thrown = eng::jni::JniJavaSide::takeException(env);
        if (!cls) {
            eng::logWarning("java: natives of %s not bound: the class is missing (%s)", b.classPath, thrown.c_str());
            all = false;
            continue;
        }
        // Binding one method per call keeps a method that Java does not declare from blocking its
        // neighbours in the same class.
        env->RegisterNatives(cls, &b.method, 1);
        thrown = eng::jni::JniJavaSide::takeException(env);
        if (!thrown.empty()) {
            eng::logWarning("java: native %s.%s%s not bound: %s", b.classPath, b.method.name, b.method.signature,
                            thrown.c_str());
            all = false;
        }
        // Frees the local reference on each pass; otherwise they would pile up until control
        // returns to Java.
        env->DeleteLocalRef(cls);
    }
    return all;
}
