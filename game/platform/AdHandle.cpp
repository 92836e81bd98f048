/*
 * Forwards ad and sharing operations to Java by method name and JNI signature, keeping no state of
 * its own. Small helpers choose the receiving Java class, and setting fetches an identifier from
 * the build settings at the moment of the call. Start-up sends one map of identifiers through
 * initAndroidAds; some wrappers pass theirs again as arguments, while others send just a position
 * or a flag. A signature has to agree with both its argument list and the Java method, since the
 * C++ compiler checks neither.
 */
#include "game/platform/AdHandle.h"

#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Settings.h"
#include "game/platform/JavaClasses.h"
#include "game/platform/JniUtils.h"
#include "game/platform/UmengConfigMgr.h"

using eng::JavaBridge;

namespace {

// The key serves twice in initAndroidAds, as the name looked up in the build settings and as the
// name of the map entry Java receives, so renaming one changes both sides. Plain pointers to
// literals let the settings be constexpr.
struct NetworkSetting {
    const char* key;
    const char* defaultValue;   // placeholder of the right form; the build's file has the real one
};

// Named outside the table because showGDTWall and showGDTInterstitial pass the same id again; one
// definition keeps start-up and later calls in agreement.
constexpr NetworkSetting kGdtAppId = {"ADGDT_APP_ID", "1100000000"};
constexpr NetworkSetting kGdtInterstitialId = {"ADGDT_INTERSTITIAL_ID", "1000000000000000002"};

// Handed to the Java side at start-up, in this order.
constexpr NetworkSetting kStartupSettings[] = {
    kGdtAppId,
    {"ADGDT_BANNER_ID", "1000000000000000001"},
    kGdtInterstitialId,
    {"BAIDU_APP_ID", "a0b0c0d0"},
    {"BAIDU_BANNER_ID", "2000001"},
    {"BAIDU_INTERSTITIAL_ID", "2000002"},
    {"I360_APP_ID", "300001"},
    {"I360_BANNER_ID", "aaaaaaaaaa"},
    {"I360_INTERSTITIAL_ID", "aaaaa00000"},
    {"ADMOB_BANNER_ID", "ca-app-pub-0000000000000000/0000000001"},
    {"ADMOB_INTERSTITIAL_ID", "ca-app-pub-0000000000000000/0000000002"},
    {"CHARTBOOST_ID", "000000000000000000000000"},
    {"CHARTBOOST_SIGNATURE", "0000000000000000000000000000000000000000"},
    {"WECHAT_APP_ID", "wx0000000000000000"},
};

// Passed only by the wrappers that nothing calls.
constexpr NetworkSetting kGdtWallId = {"ADGDT_WALL_ID", "1000000000000000003"};
constexpr NetworkSetting kDuoMengPublisherId = {"DUOMENG_PUBLISHER_ID", "000000000000000000"};
constexpr NetworkSetting kDuoMengBannerId = {"DUOMENG_BANNER_ID", "000000000000000000000001"};
constexpr NetworkSetting kDuoMengInterstitialId = {"DUOMENG_INTERSTITIAL_ID", "000000000000000000000002"};
constexpr NetworkSetting kMogoAppKey = {"MOGO_APP_KEY", "00000000000000000000000000000000"};
constexpr NetworkSetting kAliMaMaId = {"ALIMAMA_PLACEMENT_ID", "00001"};

// Looks the key up anew on every call and keeps no copy, handing over the default for Settings to
// use when it has no value.
std::string setting(const NetworkSetting& s) { return eng::Settings::getInstance()->getString(s.key, s.defaultValue); }

// The empty default for args suits signatures such as ()V; a signature with parameters needs one
// value per parameter, in the same order.
void host(const char* method, const char* signature, const std::vector<eng::JavaValue>& args = {}) {
    JavaBridge::callStaticVoid(javaclass::kHostActivity, method, signature, args);
}
void platform(const char* method, const char* signature, const std::vector<eng::JavaValue>& args = {}) {
    JniUtils::callPlatform(method, signature, args);
}
bool adsQuery(const char* method, const char* signature, const std::vector<eng::JavaValue>& args = {}) {
    return JavaBridge::callStaticBool(javaclass::kAdsMgr, method, signature, args);
}
void adsCall(const char* method, const char* signature, const std::vector<eng::JavaValue>& args = {}) {
    JavaBridge::callStaticVoid(javaclass::kAdsMgr, method, signature, args);
}

} // namespace

// Turns the start-up settings into a Java HashMap in two steps: key and value pairs are collected
// in a Dictionary, which hashMapFromDictionary then converts. A setting without a build value
// still travels, with its default, so Java gets an entry for all fourteen keys.
void AdHandle::initAndroidAds() {
    eng::log("AD:config load begin!");
    JniUtils::Dictionary settings;
    for (const auto& s : kStartupSettings) settings.emplace_back(s.key, eng::Value(setting(s)));
    eng::JavaStringMap map = JniUtils::hashMapFromDictionary(&settings);
    JniUtils::callPlatform("initAds", "(Ljava/util/HashMap;)V", {std::move(map)});
    eng::log("AD:config load end!");
}

void AdHandle::showShareView(const std::string& title, const std::string& text, const std::string& imageFile,
                             const std::string& link) {
    host("showShareView", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {title, text, imageFile, link});
}

void AdHandle::initAiPai() { host("initAiPai", "()V"); }
// The Java method has another name and takes no argument, so the bool is dropped here.
void AdHandle::showAdMobFullAd(bool) { platform("showAdMobInterstitial", "()V"); }
void AdHandle::bufferAdMobInterstitial() { platform("bufferAdMobInterstitial", "()V"); }
void AdHandle::showAdMobBannerView(int position) { platform("showAdMobBannerView", "(I)V", {int32_t(position)}); }
void AdHandle::hiddenAdmobBannerView() { platform("hiddenAdmobBannerView", "()V"); }
void AdHandle::showWithChartBoostAD() { platform("showWithChartBoostAD", "()V"); }
void AdHandle::bufferChartBoost() { platform("bufferChartBoost", "()V"); }

void AdHandle::showDuoMengBannerView(int position) {
    host("showDuoMengBannerView", "(Ljava/lang/String;Ljava/lang/String;I)V",
         {setting(kDuoMengPublisherId), setting(kDuoMengBannerId), int32_t(position)});
}
// The Java name lacks the Ad of the C++ one; the string is what has to match.
void AdHandle::hiddenAdDuoMengBannerView() { host("hiddenDuoMengBannerView", "()V"); }
void AdHandle::showDuoMengInterstitialAd(bool) {
    host("showDuoMengInterstitialAd", "(Ljava/lang/String;Ljava/lang/String;)V",
         {setting(kDuoMengPublisherId), setting(kDuoMengInterstitialId)});
}

void AdHandle::UpdateAppRemind() { host("UpdateAppRemind", "(Ljava/lang/String;)V", {setting(kMogoAppKey)}); }
void AdHandle::showMOGObBannerView(int position) {
    host("showMOGObBannerView", "(Ljava/lang/String;I)V", {setting(kMogoAppKey), int32_t(position)});
}
void AdHandle::hiddenMOGObBannerView() { host("hiddenMOGObBannerView", "()V"); }
void AdHandle::initMOGOInterstitial() { host("initMOGOInterstitial", "(Ljava/lang/String;)V", {setting(kMogoAppKey)}); }
void AdHandle::cancelshowMOGOInterstitial() { host("cancelshowMOGOInterstitial", "()V"); }
void AdHandle::showMOGOInterstitial(bool flag) { host("showMOGOInterstitial", "(Z)V", {flag}); }

// The three floats are accepted but not forwarded; Java receives the placement id alone.
void AdHandle::showHandleByPosition(float, float, float) {
    host("showHandleByPosition", "(Ljava/lang/String;)V", {setting(kAliMaMaId)});
}
void AdHandle::hiddenAdALiMaMa() { host("hiddenAdALiMaMa", "()V"); }

// Makes a static call on kAppPlatform, where the other GDT wrappers go through JniUtils.
void AdHandle::showGDTWall() {
    JavaBridge::callStaticVoid(javaclass::kAppPlatform, "showGDTWall", "(Ljava/lang/String;Ljava/lang/String;)V",
                               {setting(kGdtAppId), setting(kGdtWallId)});
}
void AdHandle::bufferGDTInterstitial() { platform("bufferGDTInterstitial", "()V"); }
void AdHandle::showGDTBannerView(int position) { platform("showGDTBannerView", "(I)V", {int32_t(position)}); }
void AdHandle::hiddenGDTBannerView() { platform("hiddenGDTBannerView", "()V"); }
void AdHandle::showGDTInterstitial(bool) {
    platform("showGDTInterstitial", "(Ljava/lang/String;Ljava/lang/String;)V",
             {setting(kGdtAppId), setting(kGdtInterstitialId)});
}

void AdHandle::showBaiDuBannerView(int position) { platform("showBaiDuBannerView", "(I)V", {int32_t(position)}); }
void AdHandle::hiddenBaiDuBannerView() { platform("hiddenBaiDuBannerView", "()V"); }
void AdHandle::showBaiDuInterstitial(int value) { platform("showBaiDuInterstitial", "(I)V", {int32_t(value)}); }
void AdHandle::bufferBaiDuInterstitial() { platform("bufferBaiDuInterstitial", "()V"); }

void AdHandle::show360BannerView(int position) { platform("show360BannerView", "(I)V", {int32_t(position)}); }
void AdHandle::hidden360BannerView() { platform("hidden360BannerView", "()V"); }
void AdHandle::show360Interstitial(int value) { platform("show360Interstitial", "(I)V", {int32_t(value)}); }
void AdHandle::buffer360Interstitial() { platform("buffer360Interstitial", "()V"); }

bool AdHandle::isVungleCanShow(bool) { return adsQuery("isVungleCanShow", "()Z"); }
bool AdHandle::showVungleVideo(bool) { return adsQuery("showVungleVideo", "()Z"); }
bool AdHandle::isUnityCanShow(bool) { return adsQuery("isUnityCanShow", "()Z"); }
bool AdHandle::showUnityVideo(bool flag) { return adsQuery("showUnityVideo", "(Z)Z", {flag}); }

// A state of 0 answers false without a call into Java; with another value, such as 1 or 2, Java
// decides. showYeZiVideo does not look at the state, so a caller that wants it respected asks here
// first.
bool AdHandle::isYeZiCanShow(bool flag) {
    if (UmengConfigMgr::getInstance()->videoYeziState() == 0) return false;
    return adsQuery("isYeZiCanShow", "(Z)Z", {flag});
}
void AdHandle::showYeZiVideo(bool flag) { adsCall("showYeZiVideo", "(Z)V", {flag}); }

// Same gate as for YeZi, but on its own state, so either network can be switched off while the
// other stays available.
bool AdHandle::isMiDieCanShow(bool flag) {
    if (UmengConfigMgr::getInstance()->videoMidieState() == 0) return false;
    return adsQuery("isMiDieCanShow", "(Z)Z", {flag});
}
void AdHandle::showMiDieVideo(bool flag) { adsCall("showMiDieVideo", "(Z)V", {flag}); }
