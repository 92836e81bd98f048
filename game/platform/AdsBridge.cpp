/*
 * Passes each ad request straight to a static Java method and returns Java's answer unchanged,
 * with no caching or readiness check on this side. Callers therefore ask for readiness themselves
 * before showing, as AdsMgr does for interstitials, videos and splash ads.
 */
#include "game/platform/AdsBridge.h"

#include "engine/platform/JavaBridge.h"
#include "game/platform/JavaClasses.h"

using eng::JavaBridge;

namespace {
// JNI descriptors for one String argument: V returns nothing, Z a boolean. The ending has to fit
// the JavaBridge call used, callStaticVoid or callStaticBool.
constexpr const char* kNameArg = "(Ljava/lang/String;)V";
constexpr const char* kNameQuery = "(Ljava/lang/String;)Z";
} // namespace

// The flag precedes the name here but follows it in showVideo; signature and argument list have to
// change together.
void AdsBridge::showBanner(bool flag, const std::string& name) {
    JavaBridge::callStaticVoid(javaclass::kAdsMgr, "showBanner", "(ZLjava/lang/String;)V", {flag, name});
}

void AdsBridge::hideBanner(const std::string& name) {
    JavaBridge::callStaticVoid(javaclass::kAdsMgr, "hideBanner", kNameArg, {name});
}

bool AdsBridge::interstitialReady(const std::string& name) {
    return JavaBridge::callStaticBool(javaclass::kAdsMgr, "interstitialReady", kNameQuery, {name});
}

void AdsBridge::showInterstitial(const std::string& name) {
    JavaBridge::callStaticVoid(javaclass::kAdsMgr, "showInterstitial", kNameArg, {name});
}

bool AdsBridge::isVideoReady(const std::string& name) {
    return JavaBridge::callStaticBool(javaclass::kAdsMgr, "isVideoReady", kNameQuery, {name});
}

void AdsBridge::showVideo(const std::string& name, bool flag) {
    JavaBridge::callStaticVoid(javaclass::kAdsMgr, "showVideo", "(Ljava/lang/String;Z)V", {name, flag});
}

void AdsBridge::showSplash(const std::string& name) {
    JavaBridge::callStaticVoid(javaclass::kAdsMgr, "showSplash", kNameArg, {name});
}

bool AdsBridge::isSplashReady(const std::string& name) {
    return JavaBridge::callStaticBool(javaclass::kAdsMgr, "isSplashReady", kNameQuery, {name});
}

std::string AdsBridge::getMTATencentConfig(const std::string& key) {
    return JavaBridge::callStaticString(javaclass::kAdsMgr, "getMTATencentConfig",
                                        "(Ljava/lang/String;)Ljava/lang/String;", {key});
}

// Answered by the host activity's class, not by the ad manager that serves the rest.
bool AdsBridge::isInitKTPlay() {
    return JavaBridge::callStaticBool(javaclass::kHostActivity, "isInitKTPlay", "()Z");
}
