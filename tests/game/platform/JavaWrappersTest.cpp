/*
 * Checks the C++ wrappers around the Java side against a recording fake: what they answer when
 * Java gives nothing, and which class, method, signature and arguments they pass when it does. The
 * fake keeps each call, so a test sets answers and settings first, calls a wrapper, then reads the
 * record. Two tables drive most of it, one of expected results and one of expected calls. The
 * remaining tests cover inputs that must stop before Java is reached, the conversion of
 * dictionaries and ad settings to a Java map, and the start of analytics.
 */
#include <functional>
#include <string>
#include <vector>

#include "game/platform/AdHandle.h"
#include "game/platform/AdsBridge.h"
#include "game/platform/AnalyticsSdk.h"
#include "game/platform/ExitBridge.h"
#include "game/platform/JniUtils.h"
#include "game/platform/PackageUtil.h"
#include "tests/game/platform/PlatformFixture.h"

using eng::JavaValue;
using eng::test::JavaCall;

namespace {

// JNI form of four strings in and nothing out, shared by the two sharing rows of the call table.
constexpr const char* kS4 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// Turns a value into text that keeps its type visible, so a row fails on a wrong type as well as
// on a wrong value: the int32 12 gives 12, the int64 12 gives 12L and the string 12 gives "12" in
// quotes. A map is shown only as the word map, without its contents; tests that care about those
// read the map itself.
std::string show(const JavaValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return "void";
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (auto* l = std::get_if<int64_t>(&v)) return std::to_string(*l) + "L";
    if (auto* s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
    if (auto* o = std::get_if<eng::JavaObject>(&v)) return "obj" + std::to_string(o->handle);
    return "map";
}

// An empty `out` marks the first argument. That works because show never returns an empty text: an
// empty string comes out as two quotes, so the arguments "" and true give "", true with the comma
// in place.
std::string showArgs(const std::vector<JavaValue>& args) {
    std::string out;
    for (const auto& a : args) out += (out.empty() ? "" : ", ") + show(a);
    return out;
}

} // namespace

using JavaWrappers = PlatformFixture;

// With no Java class present every wrapper answers its missing value and
// nothing breaks.
TEST_F(JavaWrappers, MissingJavaSideGivesEachWrappersMissingValue) {
    ownVersionCode(0);   // keeps the ads switch off so the switch reads no further
    // Each call returns its result as text, which lets wrappers for bool and for string share one
    // table.
    struct Case {
        const char* name;
        std::function<std::string()> call;
        std::string missing;
    };
    // The rows capture this lambda by reference, so it has to live as long as the table does.
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    const std::vector<Case> cases = {
        {"Platform::isInstalledApp", [&] { return b(Platform::getInstance()->isInstalledApp("com.tovak.hubbo")); }, "false"},
        {"Platform::isConnectedToNetwork", [&] { return b(Platform::getInstance()->isConnectedToNetwork()); }, "false"},
        {"Platform::version", [] { return Platform::getInstance()->version(); }, ""},
        {"Platform::umengGetConfigParam", [] { return Platform::getInstance()->umengGetConfigParam("UPURL"); }, ""},
        {"Platform::isLoginedInKTPlay", [&] { return b(Platform::getInstance()->isLoginedInKTPlay()); }, "false"},
        {"PackageUtil::version", [] { return PackageUtil::version(); }, ""},
        {"PackageUtil::packageName", [] { return PackageUtil::packageName(); }, ""},
        {"PackageUtil::getGamePackageName", [] { return PackageUtil::getGamePackageName(); }, ""},
        {"PackageUtil::installed", [&] { return b(PackageUtil::installed("com.tovak.hubbo")); }, "false"},
        {"PackageUtil::isExistApk", [&] { return b(PackageUtil::isExistApk("com.tovak.game")); }, "false"},
        {"AdsBridge::interstitialReady", [&] { return b(AdsBridge::interstitialReady("UC")); }, "false"},
        {"AdsBridge::isVideoReady", [&] { return b(AdsBridge::isVideoReady("UC")); }, "false"},
        {"AdsBridge::isSplashReady", [&] { return b(AdsBridge::isSplashReady("UC")); }, "false"},
        {"AdsBridge::getMTATencentConfig", [] { return AdsBridge::getMTATencentConfig("ad_config"); }, ""},
        {"AdsBridge::isInitKTPlay", [&] { return b(AdsBridge::isInitKTPlay()); }, "false"},
        {"AdHandle::isVungleCanShow", [&] { return b(AdHandle::isVungleCanShow(true)); }, "false"},
        {"AdHandle::showUnityVideo", [&] { return b(AdHandle::showUnityVideo(true)); }, "false"},
        {"AdHandle::isYeZiCanShow", [&] { return b(AdHandle::isYeZiCanShow(true)); }, "false"},
        {"AdsMgr::isVideoReady", [&] { return b(AdsMgr::getInstance()->isVideoReady()); }, "false"},
        {"AdsMgr::showVideo", [&] { return b(AdsMgr::getInstance()->showVideo()); }, "false"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.call(), c.missing) << c.name;

    // Calls without a result return without effect; instance calls are
    // skipped without a platform object.
    ExitBridge::exitGame();
    ExitBridge::moreGame();
    Platform::getInstance()->end();
    PackageUtil::openApp("com.tovak.game");
    AdHandle::showAdMobBannerView(1);
    AdHandle::showGDTInterstitial(true);
    // showAdMobBannerView is an instance call and needs the object from getAppPlatform. Nothing
    // answers that here, so the banner call must leave no record, while the static calls are
    // recorded even without an answer.
    for (const JavaCall& call : java->calls()) EXPECT_TRUE(call.isStatic) << call.method;

    // A Java side that answers null for a text gives the empty text too.
    java->answer(javaclass::kAdsMgr, "getMTATencentConfig", "(Ljava/lang/String;)Ljava/lang/String;", JavaValue{});
    // The default JavaValue holds std::monostate, which stands for null here.
    EXPECT_EQ(AdsBridge::getMTATencentConfig("zfb_redpack"), "");
    // And so does a version code method that is missing.
    java->forget(javaclass::kPackageUtil, "versionCode", "()I");
    // The number wrapper has -1 as its missing value, not 0. The difference matters to the ads
    // switch: a remote code of 0 is greater than -1 but not greater than 0.
    EXPECT_EQ(PackageUtil::versionCode(), -1);
}

TEST_F(JavaWrappers, CallsNameClassMethodSignatureAndArgumentsExactly) {
    // Gives the instance calls an object to run on. The handle 42 is what the loop below looks for
    // in the record.
    java->answer(javaclass::kAppPlatform, "getAppPlatform", "()Lcom/tovak/platform/AppPlatform;",
                 JavaValue(eng::JavaObject{42}));
    ownVersionCode(-5);   // a remote code of 0 is greater, so sharing is on
    // The showGDTWall row expects this setting as its first argument.
    eng::Settings::getInstance()->set("ADGDT_APP_ID", "1234567890");

    // What to call, then the record it must leave; `args` is in the form showArgs produces.
    struct Case {
        std::function<void()> call;
        bool isStatic;
        std::string classPath, method, signature, args;
    };
    const std::string host = javaclass::kHostActivity, ads = javaclass::kAdsMgr, pkg = javaclass::kPackageUtil;
    const std::string dl = javaclass::kDownloadManager, plat = javaclass::kAppPlatform;
    const std::vector<Case> cases = {
        {[] { Platform::getInstance()->shareToWeiXin("t", "d", "https://l", "shot.jpg"); }, true, host,
         "shareToWXWithWebpage", kS4, "\"t\", \"d\", \"https://l\", \"shot.jpg\""},
        {[] { Platform::getInstance()->umengAnalysis("mode_100001"); }, true, host, "umengAnalysis",
         "(Ljava/lang/String;)V", "\"mode_100001\""},
        {[] { Platform::getInstance()->isInstalledApp("com.tovak.hubbo"); }, true, host, "isInstallApp",
         "(Ljava/lang/String;)Z", "\"com.tovak.hubbo\""},
        {[] { Platform::getInstance()->openUrl("market://details?id=x"); }, true, host, "openURL",
         "(Ljava/lang/String;)V", "\"market://details?id=x\""},
        {[] { Platform::getInstance()->doDownloadApk("https://dl.example.com/up.apk", 12); }, true, dl,
         "downloadApk", "(Ljava/lang/String;I)V", "\"https://dl.example.com/up.apk\", 12"},
        {[] { Platform::getInstance()->downloadTovakGameApk("http://dl.example.com/g.apk", "com.tovak.g", true); },
         true, dl, "downloadTovakGameApk", "(Ljava/lang/String;Ljava/lang/String;Z)V",
         "\"http://dl.example.com/g.apk\", \"com.tovak.g\", true"},
        {[] { Platform::getInstance()->installApk("com.tovak.g"); }, true, dl, "installApk",
         "(Ljava/lang/String;)V", "\"com.tovak.g.apk\""},
        {[] { Platform::getInstance()->version(); }, true, host, "versionName", "()Ljava/lang/String;", ""},
        {[] { PackageUtil::versionCode(); }, true, pkg, "versionCode", "()I", ""},
        {[] { PackageUtil::isExistApk("com.tovak.g"); }, true, pkg, "isExistApk", "(Ljava/lang/String;)Z",
         "\"com.tovak.g.apk\""},
        {[] { PackageUtil::openApp("com.tovak.g"); }, true, pkg, "openThirdApp", "(Ljava/lang/String;)V",
         "\"com.tovak.g\""},
        {[] { PackageUtil::copyMgr("gh_123"); }, true, pkg, "copyMgr", "(Ljava/lang/String;)V", "\"gh_123\""},
        {[] { ExitBridge::exitGame(); }, true, javaclass::kExit, "exitGame", "()V", ""},
        {[] { AdsBridge::showBanner(true, "UC"); }, true, ads, "showBanner", "(ZLjava/lang/String;)V",
         "true, \"UC\""},
        {[] { AdsBridge::showVideo("", true); }, true, ads, "showVideo", "(Ljava/lang/String;Z)V", "\"\", true"},
        {[] { AdsBridge::getMTATencentConfig("ad_config"); }, true, ads, "getMTATencentConfig",
         "(Ljava/lang/String;)Ljava/lang/String;", "\"ad_config\""},
        {[] { AdsBridge::isInitKTPlay(); }, true, host, "isInitKTPlay", "()Z", ""},
        {[] { AdHandle::showShareView("title", "text", "img.png", "https://l"); }, true, host, "showShareView", kS4,
         "\"title\", \"text\", \"img.png\", \"https://l\""},
        {[] { AdHandle::showAdMobBannerView(3); }, false, plat, "showAdMobBannerView", "(I)V", "3"},
        {[] { AdHandle::showGDTWall(); }, true, plat, "showGDTWall", "(Ljava/lang/String;Ljava/lang/String;)V",
         "\"1234567890\", \"1000000000000000003\""},
        {[] { AdHandle::showMOGOInterstitial(true); }, true, host, "showMOGOInterstitial", "(Z)V", "true"},
        {[] { AdHandle::showUnityVideo(false); }, true, ads, "showUnityVideo", "(Z)Z", "false"},
    };
    for (const auto& c : cases) {
        // Drops the record of the row before, so that the count below covers this wrapper alone.
        java->clearCalls();
        c.call();
        std::vector<JavaCall> calls;
        // A wrapper may first fetch the platform object or read the version code for the ads
        // switch. Those helper calls are left out, so the one that remains is the wrapper's own.
        for (const JavaCall& call : java->calls())
            if (call.method != "getAppPlatform" && call.method != "versionCode") calls.push_back(call);
        // The filter above has also removed the call this row is about, so it is fetched by name.
        if (c.method == "versionCode") calls = java->callsTo("versionCode");
        // Has to stop the test on a mismatch, since back() on an empty vector is undefined.
        ASSERT_EQ(calls.size(), 1u) << c.method;
        const JavaCall& call = calls.back();
        EXPECT_EQ(call.isStatic, c.isStatic) << c.method;
        EXPECT_EQ(call.classPath, c.classPath) << c.method;
        EXPECT_EQ(call.method, c.method);
        EXPECT_EQ(call.signature, c.signature) << c.method;
        EXPECT_EQ(showArgs(call.args), c.args) << c.method;
        // Static calls carry no object and show handle 0; instance calls must run on the object
        // that getAppPlatform answered.
        EXPECT_EQ(call.object.handle, call.isStatic ? 0 : 42) << c.method;
    }
}

TEST_F(JavaWrappers, SharingNeedsTheAdsSwitch) {
    ownVersionCode(3);   // remote code 0 is not greater and the switch is off
    // The same wrapper reaches Java in the call table, where the own code is -5 and 0 > -5 holds.
    // Here 0 > 3 is false, so the call ends before Java.
    Platform::getInstance()->shareToWeiXin("t", "d", "l", "i");
    EXPECT_EQ(java->countCalls("shareToWXWithWebpage"), 0u);
}

// Names and addresses from remote lists never choose a path or a scheme.
TEST_F(JavaWrappers, OutsideNamesAndAddressesAreChecked) {
    Platform* p = Platform::getInstance();
    // The addresses here and in the next two calls contain the letters http somewhere after
    // another scheme, so a check that merely searches for them would let these through. The scheme
    // has to be at the start.
    p->doDownloadApk("file:///data/data/app/http.apk", 3);
    p->doDownloadApk("javascript:http://x", 3);
    p->downloadTovakGameApk("content://x/http", "com.tovak.g", false);
    // The address is acceptable this time, which leaves the name as the only reason to refuse: its
    // ../ parts would lead out of the download directory.
    p->downloadTovakGameApk("https://dl.example.com/g.apk", "../../files/g", false);
    p->installApk("../secret");
    PackageUtil::clearupDownloadCache("a/../../b");
    EXPECT_FALSE(PackageUtil::isExistApk("/sdcard/x"));
    // Refusal happens on the C++ side: Java sees no call at all, not even one with a cleaned-up
    // name.
    EXPECT_TRUE(java->calls().empty());
    EXPECT_TRUE(harness().logContains("refusing"));

    // Schemes are compared without regard to case, so the capital letters pass. This call and the
    // next show that the checks still let good input through.
    p->doDownloadApk("HTTPS://dl.example.com/up.apk", 3);
    PackageUtil::clearupDownloadCache("com.tovak.game");
    EXPECT_EQ(java->countCalls("downloadApk"), 1u);
    EXPECT_EQ(java->countCalls("clearupDownloadCache"), 1u);
}

TEST_F(JavaWrappers, DictionaryBecomesHashMapInInsertionOrder) {
    // One entry for each kind of value the conversion tells apart. 5000000000 is beyond the int32
    // maximum of 2147483647, so it would come out changed if it were narrowed on the way.
    const JniUtils::Dictionary dict = {
        {"title", eng::Value("Brisko")},
        {"count", eng::Value(7)},
        {"nested", eng::Value(eng::ValueMap{{"a", eng::Value(1)}})},
        {"array", eng::Value(eng::ValueVector{eng::Value(1)})},
        {"none", eng::Value()},
        {"ratio", eng::Value(1.5)},
        {"flag", eng::Value(true)},
        {"big", eng::Value(int64_t(5000000000))},
    };
    // Only strings and whole numbers keep their value. Containers become the name of their kind,
    // and the null, the double and the bool all become the same placeholder.
    const eng::JavaStringMap expected = {
        {"title", "Brisko"},  {"count", "7"},           {"nested", "Dictionary"},    {"array", "Array"},
        {"none", "Unknown Object"}, {"ratio", "Unknown Object"}, {"flag", "Unknown Object"}, {"big", "5000000000"},
    };
    EXPECT_EQ(JniUtils::hashMapFromDictionary(&dict), expected);
    // A null dictionary is allowed and gives an empty map.
    EXPECT_TRUE(JniUtils::hashMapFromDictionary(nullptr).empty());
}

TEST_F(JavaWrappers, AdNetworkSettingsReachThePlatformObjectInTableOrder) {
    eng::Settings::getInstance()->set("WECHAT_APP_ID", "wx1234567890abcdef");
    AdHandle::initAndroidAds();   // no platform object yet: skipped
    EXPECT_EQ(java->countCalls("initAds"), 0u);
    // Both log lines are written even though the call between them was skipped, so they do not
    // show that Java received the settings.
    EXPECT_TRUE(harness().logContains("AD:config load begin!"));
    EXPECT_TRUE(harness().logContains("AD:config load end!"));

    java->answer(javaclass::kAppPlatform, "getAppPlatform", "()Lcom/tovak/platform/AppPlatform;",
                 JavaValue(eng::JavaObject{7}));
    AdHandle::initAndroidAds();
    auto calls = java->callsTo("initAds");
    // Stops here if there is no call, because the lines below index into the list.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].isStatic);
    EXPECT_EQ(calls[0].signature, "(Ljava/util/HashMap;)V");
    ASSERT_EQ(calls[0].args.size(), 1u);
    // std::get throws when the argument holds another type, which fails the test.
    const auto& map = std::get<eng::JavaStringMap>(calls[0].args[0]);
    std::vector<std::string> keys;
    for (const auto& [k, v] : map) keys.push_back(k);
    // SetUp cleared the settings and this test sets only WECHAT_APP_ID, yet the whole table is
    // expected: a key without a setting is still passed.
    const std::vector<std::string> expectedKeys = {
        "ADGDT_APP_ID",    "ADGDT_BANNER_ID", "ADGDT_INTERSTITIAL_ID", "BAIDU_APP_ID",         "BAIDU_BANNER_ID",
        "BAIDU_INTERSTITIAL_ID", "I360_APP_ID", "I360_BANNER_ID",    "I360_INTERSTITIAL_ID", "ADMOB_BANNER_ID",
        "ADMOB_INTERSTITIAL_ID", "CHARTBOOST_ID", "CHARTBOOST_SIGNATURE", "WECHAT_APP_ID"};
    EXPECT_EQ(keys, expectedKeys);
    // WECHAT_APP_ID is last in the table, so the value set above must be in the last entry.
    EXPECT_EQ(map.back().second, "wx1234567890abcdef");
}

TEST_F(JavaWrappers, AnalyticsStartsWithTheKeySettingAndNeverLogsIt) {
    std::string key, channel;
    // The callback writes to locals of this test, so it must not stay installed after they are
    // gone.
    AnalyticsSdk::setBackend([&](const std::string& k, const std::string& c) {
        key = k;
        channel = c;
    });
    // The key and the flag have to be stored before the first Platform::getInstance, because
    // building the instance is what starts analytics and reads the flag.
    eng::Settings::getInstance()->set("ANALYTICS_APP_KEY", "0123456789abcdef01234567");
    eng::UserDefault::getInstance()->setBoolForKey("IS_VideoShowBar", true);
    Platform* p = Platform::getInstance();
    // The start has already happened, so the callback can be taken out before the checks.
    AnalyticsSdk::setBackend({});
    EXPECT_EQ(key, "0123456789abcdef01234567");
    EXPECT_EQ(channel, "xiaomi");
    EXPECT_TRUE(p->isShowRecorderBar());
    for (const std::string& line : harness().logLines()) EXPECT_EQ(line.find(key), std::string::npos) << line;

    // The flag is read once; the boards stay empty.
    eng::UserDefault::getInstance()->setBoolForKey("IS_VideoShowBar", false);
    EXPECT_TRUE(p->isShowRecorderBar());
    // Asking for a board's data must leave both lists empty.
    p->getKTPlayLeaboardInfo("10115");
    EXPECT_TRUE(p->getAllBoards().empty());
    EXPECT_TRUE(p->getFriendBoards().empty());
}
