// The Java side on the JVM: the game's wrappers against the Java classes,
// text across the bridge, natives called from Java threads, bad calls, and
// the same Java log as the desktop stand-in. Every JVM here runs under
// -Xcheck:jni, and a test fails when the JVM's checks found anything.
#include "host/jvm/JvmJavaSide.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "engine/events/NotificationCenter.h"
#include "engine/platform/jni/JavaVm.h"
#include "engine/platform/jni/JniText.h"
#include "engine/scene/Scene.h"
#include "game/platform/AdsBridge.h"
#include "game/platform/ExitBridge.h"
#include "game/platform/JniUtils.h"
#include "game/platform/PackageUtil.h"
#include "tests/game/platform/PlatformFixture.h"
#include "tests/harness/JavaCallScanner.h"
#include "tests/harness/LocalHttpServer.h"
#include "tests/host/BriskoRuns.h"

using eng::JavaValue;
namespace fs = std::filesystem;

namespace {

const std::string kHost = javaclass::kHostActivity;
const std::string kAds = javaclass::kAdsMgr;
const std::string kPkg = javaclass::kPackageUtil;
const std::string kDl = javaclass::kDownloadManager;
const std::string kProbe = "brisko/test/Probe";
// JNI signature of a static method that takes four strings and returns nothing; the share call in
// the script below uses it.
const std::string kS4 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// Joins the JVM's messages one per line, as the failure text of the check in TearDown().
std::string jvmProblems() {
    std::string out;
    for (const std::string& line : eng::jni::JavaVm::messages()) out += line + "\n";
    return out;
}

} // namespace

// Runs each test against a real JVM side that is also installed in JavaBridge, so a test can go
// through the game's wrappers or call m_side directly. The side is made from m_config and
// m_natives: a test that changes either one must call restart() for the change to count.
class Jvm : public PlatformFixture {
protected:
    // The base class comes first, because the scene and the writable path are taken from its
    // harness. The natives only append to m_events, so a test can compare both what the Java side
    // asked of the host and in which order.
    void SetUp() override {
        PlatformFixture::SetUp();
        harness().runScene(eng::Scene::create());
        m_root = fs::path(harness().writablePath()) / "java";
        m_config = javaConfigIn(m_root);
        m_config.versionName = "2.5.0";
        m_config.installedPackages = {"com.tovak.hubbo"};
        m_natives.enterBackground = [this] { m_events.push_back("background"); };
        m_natives.enterForeground = [this] { m_events.push_back("foreground"); };
        m_natives.copyText = [this](const std::string& t) { m_events.push_back("copy " + t); };

        // Comes last, as the side is created from the config and natives filled in above.
        restart();
    }
    // A fresh Java session with the fixture's config and natives.
    void restart() {
        // The bridge lets go of the old side before the fixture does, so no call can reach a side
        // that is being taken down, and the old session ends before the next one is created.
        eng::JavaBridge::setJavaSide(nullptr);
        m_side.reset();
        std::string error;
        // The class path holds the host's own jar and the probe jar, joined by the colon that Unix
        // systems use. With -Xcheck:jni the JVM verifies the arguments and state of JNI calls and
        // prints what it finds.
        host::JvmSettings settings{host::JvmJavaSide::builtJar() + ":" + BRISKO_PROBE_JAR, {"-Xcheck:jni"}};
        m_side = host::JvmJavaSide::create(m_config, m_natives, settings, error);
        // A failed assertion leaves only this function. When it happens during SetUp(), gtest
        // skips the test body, so no test starts with a null m_side.
        ASSERT_TRUE(m_side) << error;
        // The stream is not emptied here, so after a second restart() m_log still holds the lines
        // of the earlier session.
        m_side->setLogStream(&m_log);
        eng::JavaBridge::setJavaSide(m_side);
    }
    // The problem count is read last, after the side and the base fixture are gone, so that
    // whatever the JVM reports during shutdown fails the test too.
    void TearDown() override {
        eng::JavaBridge::setJavaSide(nullptr);
        m_side.reset();
        PlatformFixture::TearDown();
        EXPECT_EQ(eng::jni::JavaVm::problemCount(), 0) << "the JVM's checks found:\n" << jvmProblems();
    }

    // Calls m_side directly instead of through a game wrapper, so a test can pass names,
    // signatures and arguments that no wrapper would produce.
    eng::JavaCallResult call(const std::string& cls, const std::string& method, const std::string& sig,
                             const std::vector<JavaValue>& args = {}) {
        return m_side->callStatic(cls, method, sig, args);
    }
    // Sends text to Java and back, converting it once in each direction. std::get throws when the
    // answer is not a string, which gtest reports as a failure of the test.
    std::string echo(const std::string& text) {
        return std::get<std::string>(call(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {text}).value);
    }
    int32_t probeInt(const std::string& method, const std::string& text) {
        return std::get<int32_t>(call(kProbe, method, "(Ljava/lang/String;)I", {text}).value);
    }

    // Folder below the harness's writable path that holds the Java side's files; the tests look
    // into its "writable", "shares" and "downloads" subfolders.
    fs::path m_root;
    host::DesktopJavaConfig m_config;
    host::DesktopNatives m_natives;
    std::shared_ptr<host::JvmJavaSide> m_side;
    std::ostringstream m_log;
    // What the Java side asked of the natives, oldest first.
    std::vector<std::string> m_events;
};

// Needs no fixture: the conversions are plain functions that work without a JVM.
TEST(JniText, ConvertsEveryCharacterBetweenUtf8AndUtf16) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // The pair for U+1F600: less 0x10000 it is 0xF600, whose upper bits 0x3D give D83D and whose
    // lower ten bits 0x200 give DE00. Literals are split before a "b" because it is a hex digit
    // and would otherwise be read as part of the escape.
    const Case cases[] = {
        {"abc", u"abc"},
        {"中文汉字", u"中文汉字"},
        {"😀", u"\xD83D\xDE00"},          // outside the Basic Multilingual Plane: a surrogate pair
        {"𠀀𪚥", u"\xD840\xDC00\xD869\xDEA5"},   // CJK Extension B
        {"a中😀b", u"a中\xD83D\xDE00" u"b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::jni::utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(eng::jni::utf8FromUtf16(c.utf16), c.utf8) << c.utf8;
    }
    // What is not UTF-8 (a stray continuation byte, a cut sequence, the
    // encoded surrogates of "modified UTF-8") and a lone surrogate become U+FFFD.
    EXPECT_EQ(eng::jni::utf16FromUtf8("a\x80" "b"), u"a\xFFFD" u"b");
    // The first two bytes of a three-byte character: each byte gets its own U+FFFD, not one for
    // the whole sequence.
    EXPECT_EQ(eng::jni::utf16FromUtf8("\xE4\xB8"), u"\xFFFD\xFFFD");
    // These six bytes encode D83D and DE00 separately, three bytes each. UTF-8 forbids encoded
    // surrogates, so the result is six replacement characters and not the emoji's two units.
    EXPECT_EQ(eng::jni::utf16FromUtf8("\xED\xA0\xBD\xED\xB8\x80").size(), 6u);
    // EF BF BD is U+FFFD written in UTF-8.
    EXPECT_EQ(eng::jni::utf8FromUtf16(u"x\xD83D"), "x\xEF\xBF\xBD");
}

// Modified UTF-8 would hand Java an emoji as two characters of garbage and
// give back six bytes that are not UTF-8: these would fail.
TEST_F(Jvm, EmojiAndCjkSurviveTheBridgeBothWays) {
    struct Case {
        std::string text;
        int units, codePoints;
    };
    // Java's length counts UTF-16 units, so a character outside the basic plane counts twice. In
    // the mixed text that is 3 + 1 + 2 + 1 + 6 = 13 units but 12 code points. Checking both
    // catches a bad conversion that echo() alone would miss if the way back undid it.
    const Case cases[] = {
        {"😀", 2, 1}, {"中文汉字", 4, 4}, {"𠀀𪚥", 4, 2}, {"玩模式_😀_100001", 13, 12}, {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(echo(c.text), c.text);
        EXPECT_EQ(probeInt("length", c.text), c.units) << c.text;
        EXPECT_EQ(probeInt("codePoints", c.text), c.codePoints) << c.text;
    }
    // Through the game's own classes: a remote parameter stored and read
    // back, and an analytics event logged by the Java side.
    m_side->setRemoteParameter("红包😀", "𠀀 中文 😀");
    EXPECT_EQ(AdsBridge::getMTATencentConfig("红包😀"), "𠀀 中文 😀");
    Platform::getInstance()->umengAnalysis("玩模式_😀");
    EXPECT_TRUE(harness().logContains("desktop: analytics event '玩模式_😀'"));
}

// A remote parameters file nested past the JSON reader's limit is refused,
// not thrown out of the host.
TEST_F(Jvm, RemoteParametersFileTooDeepIsRefused) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is loaded.
    std::ofstream(m_root / "deep.json") << "{\"zfb_redpack\": " << std::string(5000, '[') << std::string(5000, ']') << "}";
    EXPECT_FALSE(m_side->loadRemoteParameters((m_root / "deep.json").string()));
    std::ofstream(m_root / "remote.json") << R"({ "zfb_redpack": "on", "ad_config": {"ads": [{"name": "x"}]} })";
    ASSERT_TRUE(m_side->loadRemoteParameters((m_root / "remote.json").string()));
    EXPECT_EQ(AdsBridge::getMTATencentConfig("zfb_redpack"), "on");
    // A value that is not a string comes back as compact JSON text: the spaces of the file are
    // gone.
    EXPECT_EQ(AdsBridge::getMTATencentConfig("ad_config"), R"({"ads":[{"name":"x"}]})");
}

TEST_F(Jvm, GameWrappersAnswerFromTheJavaClasses) {
    EXPECT_EQ(PackageUtil::versionCode(), 12);
    EXPECT_EQ(PackageUtil::version(), "2.5.0");
    EXPECT_EQ(Platform::getInstance()->version(), "2.5.0");
    EXPECT_TRUE(PackageUtil::installed("com.tovak.hubbo"));
    EXPECT_FALSE(Platform::getInstance()->isInstalledApp("com.other.game"));
    EXPECT_TRUE(Platform::getInstance()->isConnectedToNetwork());
    EXPECT_TRUE(AdsBridge::isVideoReady("UC"));
    EXPECT_FALSE(AdsBridge::interstitialReady("UC"));
    const eng::JavaObject platform = getNativeAppPlatform();
    EXPECT_NE(platform.handle, 0);
    // Equal objects mean equal handles: asking again must not hand out a new handle for the same
    // Java object.
    EXPECT_EQ(getNativeAppPlatform(), platform) << "one platform object, one handle";
    EXPECT_TRUE(JniUtils::callPlatform("showAdMobBannerView", "(I)V", {int32_t(1)}).found);
    PackageUtil::copyMgr("BRISKO-2024");
    EXPECT_EQ(m_events, std::vector<std::string>{"copy BRISKO-2024"});

    // Every call the game makes finds its Java method and answers its type.
    eng::test::JavaCallScanner scan(fs::path(BRISKO_SOURCE_DIR) / "game");
    // Guards the loop below, which would pass without checking anything if the scan found no
    // calls.
    ASSERT_GT(scan.sites().size(), 60u);
    for (const eng::test::JavaCallSite& s : scan.sites()) {
        // No arguments are passed, even where the signature has parameters; such a call must still
        // find its method. Instance methods need the platform object, the others go through the
        // static call.
        const eng::JavaCallResult r = s.onPlatformObject ? m_side->callInstance(platform, s.cls, s.method, s.signature, {})
                                                         : call(s.cls, s.method, s.signature);
        EXPECT_TRUE(r.found) << s.file << ": " << s.cls << "." << s.method << s.signature;
        // Maps the return type in the signature to the variant alternative the answer must hold.
        // Anything but void, boolean, int and string is expected as an object handle.
        const std::string type = host::javaReturnType(s.signature);
        const bool typed = type == "V"   ? std::holds_alternative<std::monostate>(r.value)
                           : type == "Z" ? std::holds_alternative<bool>(r.value)
                           : type == "I" ? std::holds_alternative<int32_t>(r.value)
                           : type == "Ljava/lang/String;" ? std::holds_alternative<std::string>(r.value)
                                                          : std::holds_alternative<eng::JavaObject>(r.value);
        // A method that was not found has already failed above, so its type is not reported as a
        // second failure.
        EXPECT_TRUE(!r.found || typed) << s.cls << "." << s.method << s.signature << " answers another type";
    }
    m_side->tick(1);   // the exits, videos and shares those calls started
}

// One script of calls and host time, played on both sides: the Java logs
// match line for line, the game's natives included.
TEST_F(Jvm, LogsTheSameLinesAsTheDesktopSide) {
    // The share call in the script names this picture by its bare file name, so it must exist
    // before either side plays.
    std::ofstream(m_root / "writable" / "share.jpg") << "jpeg bytes";
    // Gets no natives, so only the JVM side writes to m_events. That is why one background and one
    // foreground are expected at the end, though the script runs twice.
    host::DesktopJavaSide desktop(m_config, {});
    std::ostringstream desktopLog;
    desktop.setLogStream(&desktopLog);
    const std::string plat = javaclass::kAppPlatform;
    // Takes the common base class, so both sides get the same calls in the same order. The logs
    // are compared whole: a call made on m_side outside this script would break the match.
    auto play = [&](host::HostJavaSide& side) {
        side.setAnswer(kPkg, "versionName", "9.9");
        side.setAnswer(kPkg, "packageName", "not-found");
        side.setAnswer(kHost, "isConnectedToNetwork", "maybe");   // does not fit: the class's answer stays
        side.callStatic(kAds, "isVideoReady", "(Ljava/lang/String;)Z", {std::string("")});
        side.callStatic(kPkg, "versionCode", "()I", {});
        side.callStatic(kPkg, "versionName", "()Ljava/lang/String;", {});
        side.callStatic(kPkg, "packageName", "()Ljava/lang/String;", {});
        side.callStatic(kHost, "isConnectedToNetwork", "()Z", {});
        side.callStatic(kHost, "openURL", "(Ljava/lang/String;)V", {std::string("https://example.org/中")});
        auto obj = side.callStatic(plat, "getAppPlatform", "()Lcom/tovak/platform/AppPlatform;", {});
        const eng::JavaObject handle = std::get<eng::JavaObject>(obj.value);
        // The id given here is searched for in the log below and must not be there.
        side.callInstance(handle, plat, "initAds", "(Ljava/util/HashMap;)V",
                          {eng::JavaStringMap{{"ADGDT_APP_ID", "1234567890"}, {"EMPTY", ""}}});
        // An unknown class, then a known method with the wrong signature: failed calls have to be
        // logged alike on both sides too.
        side.callStatic("com/tovak/platform/Nothing", "isVideoReady", "(Ljava/lang/String;)Z", {});
        side.callStatic(kAds, "isVideoReady", "()Z", {});
        side.callStatic(kAds, "showVideo", "(Ljava/lang/String;Z)V", {std::string("UC"), true});
        side.callStatic(kHost, "shareToWXWithWebpage", kS4,
                        {std::string("t"), std::string("d"), std::string("http://x"), std::string("share.jpg")});
        // A video lasts three seconds. The first tick leaves about 2.98 of them and the second
        // runs past the end, so the close is reported within the script.
        side.tick(1.0 / 60);
        side.tick(3.0);
        side.callStatic(javaclass::kExit, "exitGame", "()V", {});
        // No time needs to pass for the exit, but it is reported from a tick and not from the call
        // itself.
        side.tick(0);
    };
    play(desktop);
    play(*m_side);
    EXPECT_EQ(m_log.str(), desktopLog.str());
    EXPECT_NE(m_log.str().find(R"("native":"nativeVideoClosed")"), std::string::npos) << m_log.str();
    EXPECT_NE(m_log.str().find(R"("native":"nativeShareSuccessNotification")"), std::string::npos);
    EXPECT_NE(m_log.str().find(R"("native":"nativeExitGame")"), std::string::npos);
    EXPECT_EQ(m_log.str().find("1234567890"), std::string::npos) << "the ids never reach the log";
    EXPECT_EQ(m_events, (std::vector<std::string>{"background", "foreground"}));
    // Both sides share m_root, so two entries show that neither overwrote the other's picture.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root / "shares"), fs::directory_iterator()), 2)
        << "each side kept its copy of the shared picture";
}

TEST_F(Jvm, VideoClosedByTheJavaSideReachesTheGame) {
    std::vector<std::string> posted;
    auto* center = eng::NotificationCenter::getInstance();
    // The observer keeps a reference to the local list but its own copy of the name pointer, which
    // changes with each round of the loop.
    for (const char* name : {"NOTIFICATION_VIDEO_COMPLETED", "NOTIFICATION_VIDEO_CLOSE"})
        center->addObserver(this, name, [&posted, name](eng::Object*) { posted.push_back(name); });
    AdsBridge::showVideo("UC", true);
    EXPECT_TRUE(m_side->isVideoPlaying());
    // 210 steps of 1/60 second make 3.5 seconds, half a second more than the video lasts. Each
    // tick is followed by an engine frame, so that the game can take what the Java side handed
    // over.
    for (int i = 0; i < 60 * 3 + 30; ++i) {
        m_side->tick(1.0 / 60);
        harness().frame();
    }
    // Must happen before the list goes out of scope, as the observers write to it.
    center->removeAllObservers(this);
    EXPECT_FALSE(m_side->isVideoPlaying());
    EXPECT_EQ(posted, (std::vector<std::string>{"NOTIFICATION_VIDEO_COMPLETED", "NOTIFICATION_VIDEO_CLOSE"}));
}

TEST_F(Jvm, BadCallsAnswerNotFoundWithAReason) {
    struct Case {
        std::string cls, method, sig;
        std::vector<JavaValue> args;
        std::string reason;
    };
    const std::string sz = "(Ljava/lang/String;)Z";
    // Each reason is searched for as part of the log text. The malformed signatures lack, in turn,
    // the return type, the semicolon that ends a class name, a known type letter and the
    // parentheses. The last case has the Java method throw: JNI allows hardly any call while an
    // exception is pending, so it must be cleared before the answer is returned.
    const std::vector<Case> cases = {
        {"com/tovak/platform/Nothing", "isVideoReady", sz, {}, "class com/tovak/platform/Nothing not found"},
        {"com.tovak.platform.AdsMgr", "isVideoReady", sz, {}, "is not a class path"},
        {kAds, "launchRocket", "()V", {}, "static method com/tovak/platform/AdsMgr.launchRocket()V not found"},
        {kAds, "isVideoReady", "()Z", {}, "isVideoReady()Z not found"},   // the right name, the wrong signature
        {kAds, "isVideoReady", "(Ljava/lang/String;)", {}, "is not a method signature"},
        {kAds, "isVideoReady", "(Ljava/lang/String)Z", {}, "is not a method signature"},
        {kAds, "isVideoReady", "(Q)Z", {}, "is not a method signature"},
        {kAds, "isVideoReady", "Z", {}, "is not a method signature"},
        {kAds, "is.VideoReady", sz, {}, "is not a method name"},
        {kAds, "isVideoReady", sz, {int32_t(3)}, "argument 1: argument of type Ljava/lang/String; given an int"},
        {kAds, "isVideoReady", sz, {std::string("a"), std::string("b")}, "2 arguments for 1 parameters"},
        {kProbe, "boom", "()V", {}, "threw java.lang.IllegalStateException: boom"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so a reason left by an earlier one cannot satisfy the check.
        harness().clearLog();
        EXPECT_FALSE(call(c.cls, c.method, c.sig, c.args).found) << c.cls << "." << c.method << c.sig;
        EXPECT_TRUE(harness().logContains(c.reason)) << c.reason;
        // Nothing is left pending: the next call works.
        EXPECT_EQ(echo("ok"), "ok");
    }
    // Instance calls: an unknown handle, the platform method called statically,
    // and an object of another class.
    const eng::JavaObject platform = getNativeAppPlatform();
    EXPECT_FALSE(m_side->callInstance({999}, javaclass::kAppPlatform, "showAdMobInterstitial", "()V", {}).found);
    // The method exists but belongs to an object, so the static lookup must not find it.
    EXPECT_FALSE(call(javaclass::kAppPlatform, "showAdMobInterstitial", "()V").found);
    // The handle is valid, but its object is of another class. This has to be refused before the
    // method is called on it.
    EXPECT_FALSE(m_side->callInstance(platform, kAds, "isVideoReady", sz, {}).found);
    EXPECT_TRUE(harness().logContains("is not a com/tovak/platform/AdsMgr"));
    // The log says "not found" for each.
    for (const Json::Value& l : jsonLines(m_log.str())) {
        // These two are the calls in this test that succeed; every other logged call must have
        // failed.
        if (l["method"].asString() != "echo" && l["method"].asString() != "getAppPlatform") {
            EXPECT_EQ(l["answer"].asString(), "not found") << l.toStyledString();
        }
    }
}

TEST_F(Jvm, DownloadProgressComesFromAJavaThread) {
    eng::test::LocalHttpServer server;
    server.route("/ok", {"200 OK", std::string(300000, 'x')});
    struct Progress {
        int progress, state;
        std::string pkg;
    };
    std::vector<Progress> progress;
    NativeHooks hooks;
    // Runs inside harness().frame() on the test's own thread, so the list needs no lock.
    hooks.setDownloadInfo = [&](int p, int s, const std::string& pkg) { progress.push_back({p, s, pkg}); };
    NativeHooks::install(hooks);

    // Both calls only start a download. The second address has no route on the server, so that
    // download has to fail.
    Platform::getInstance()->downloadTovakGameApk(server.url("/ok"), "com.tovak.other", true);
    Platform::getInstance()->downloadTovakGameApk(server.url("/missing"), "com.tovak.gone", true);
    m_side->waitForDownloads();
    harness().frame();   // the engine thread takes what the Java threads handed over

    const fs::path apk = m_root / "downloads" / "com.tovak.other.apk";
    ASSERT_TRUE(fs::is_regular_file(apk));
    EXPECT_EQ(fs::file_size(apk), 300000u);
    EXPECT_FALSE(fs::exists(m_root / "downloads" / "com.tovak.gone.apk.part")) << "a failed download leaves nothing";
    // Below the lowest progress, so a first report of 0 passes. The two downloads' reports share
    // one list and are told apart by package.
    int last = -1;
    std::vector<Progress> other;
    for (const Progress& p : progress) {
        if (p.pkg == "com.tovak.gone") {
            EXPECT_EQ(p.state, -1);
            continue;
        }
        EXPECT_EQ(p.pkg, "com.tovak.other");
        EXPECT_GE(p.progress, last) << "progress only grows";
        last = p.progress;
        other.push_back(p);
    }
    // Stops the test before back() could be called on an empty list.
    ASSERT_GE(other.size(), 2u);
    EXPECT_EQ(other.back().progress, 100);
    EXPECT_EQ(other.back().state, 1);
    EXPECT_NE(m_log.str().find(R"({"args":[100,1,"com.tovak.other"],"native":"nativeUpdateProgress"})"),
              std::string::npos);

    // Refused outright: an address off the web, a name that leaves the folder.
    progress.clear();
    // Waiting and running a frame afterwards matters here too: an empty list then means that
    // nothing was started, not that a report is still on its way.
    Platform::getInstance()->downloadTovakGameApk("file:///etc/passwd", "p", true);
    Platform::getInstance()->downloadTovakGameApk(server.url("/ok"), "../escape", true);
    m_side->waitForDownloads();
    harness().frame();
    EXPECT_TRUE(progress.empty());
    // The name is given without its suffix, and the log shows it with ".apk". The install is
    // refused although the file was downloaded above.
    Platform::getInstance()->installApk("com.tovak.other");
    EXPECT_TRUE(harness().logContains("refusing to install 'com.tovak.other.apk'"));
}

TEST_F(Jvm, DownloadsKeepToTheLimitsAndStopWhenTheGameQuits) {
    eng::test::LocalHttpServer server;
    server.route("/big", {"200 OK", std::string(5000, 'x')});
    // The last field makes the server take the request and never answer it.
    server.route("/hang", {"200 OK", "", "", true});
    std::vector<int> states;
    NativeHooks hooks;
    hooks.setDownloadInfo = [&](int, int s, const std::string&) { states.push_back(s); };
    NativeHooks::install(hooks);
    // The side made in SetUp() has the fixture's default limits, so the new ones need a restart.
    // The 5000 bytes served at /big exceed 4096.
    m_config.maxDownloadBytes = 4096;
    m_config.downloadSeconds = 30.0;
    restart();

    Platform::getInstance()->downloadTovakGameApk(server.url("/big"), "com.tovak.big", true);
    m_side->waitForDownloads();
    harness().frame();
    // Exactly one report, the failure.
    EXPECT_EQ(states, std::vector<int>{-1});
    EXPECT_TRUE(harness().logContains("download of 'com.tovak.big' failed: larger than the limit of 4096 bytes"));
    EXPECT_FALSE(fs::exists(m_root / "downloads" / "com.tovak.big.apk.part"));

    // Quitting does not wait for a server that never answers.
    states.clear();
    // The loop below waits until the server has seen the request, so the stop meets a download
    // under way and not one that has yet to begin.
    Platform::getInstance()->downloadTovakGameApk(server.url("/hang"), "com.tovak.slow", true);
    while (server.timesAsked("/hang") == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = std::chrono::steady_clock::now();
    m_side->stopDownloads();
    // Far below the 30 seconds a download may take, so passing shows that the stop interrupted it
    // and did not sit out the time limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Gives any report that was still queued the chance to arrive, or the check for none would
    // prove nothing.
    harness().frame();
    EXPECT_TRUE(states.empty()) << "nothing is reported to a game that is going away";
    EXPECT_TRUE(harness().logContains("download of 'com.tovak.slow' stopped"));
    EXPECT_FALSE(fs::exists(m_root / "downloads" / "com.tovak.slow.apk.part"));
}

TEST_F(Jvm, PlayerClosesTheVideoEarlyAndTheScriptAnswersTheExitDialog) {
    AdsBridge::showVideo("UC", true);
    m_side->tick(1.0 / 60);
    m_side->tick(1.0);
    // Both ticks count against the three seconds, which leaves about 1.98.
    EXPECT_NEAR(m_side->videoSecondsLeft(), 3.0 - 1.0 - 1.0 / 60, 1e-9);
    m_side->closeVideo();
    EXPECT_FALSE(m_side->isVideoPlaying());
    EXPECT_EQ(m_side->videoSecondsLeft(), 0.0);
    // Longer than the time that was left, so a countdown still running would report a second close
    // and break the count below.
    m_side->tick(5.0);   // the closed video's end never comes
    EXPECT_EQ(m_events, (std::vector<std::string>{"background", "foreground"}));
    auto closed = nativeCalls(jsonLines(m_log.str()), "nativeVideoClosed");
    ASSERT_EQ(closed.size(), 1u);
    // The first argument is false for a video that was closed early.
    EXPECT_FALSE(closed[0]["args"][0].asBool());

    // Counts over the whole log, so the number grows from case to case and is compared with a
    // running total.
    auto exits = [&] { return static_cast<int>(nativeCalls(jsonLines(m_log.str()), "nativeExitGame").size()); };
    struct Case {
        std::string answer;
        int exits;
    };
    // The totals after each case are 0, 0, 1 and 2: an answer that is neither yes nor no counts as
    // yes.
    const Case cases[] = {{"no", 0}, {"false", 0}, {"yes", 1}, {"maybe", 1}};
    int expected = 0;
    for (const Case& c : cases) {
        m_side->setAnswer(javaclass::kExit, "exitGame", c.answer);
        ExitBridge::exitGame();
        m_side->tick(0);
        expected += c.exits;
        EXPECT_EQ(exits(), expected) << c.answer;
    }
    EXPECT_TRUE(harness().logContains("the exit dialog is answered no"));
    EXPECT_TRUE(harness().logContains("the exit dialog takes yes or no, not 'maybe'; answering yes"));
}

TEST_F(Jvm, ExitDialogWaitsForThePlayersAnswer) {
    // Keeps the callback the Java side passes along with its question, so the test can answer
    // later, as a player would.
    std::function<void(bool)> answer;
    m_natives.askToLeave = [&](std::function<void(bool)> a) { answer = std::move(a); };
    // The side from SetUp() was made without askToLeave, so a new one is needed.
    restart();
    auto exits = [&] { return m_log.str().find(R"("native":"nativeExitGame")") != std::string::npos; };

    ExitBridge::exitGame();
    m_side->tick(0);
    ASSERT_TRUE(answer) << "the player is asked";
    answer(false);
    m_side->tick(1);
    EXPECT_FALSE(exits());
    // Cleared so that the next assertion proves a second question was asked and does not see the
    // first callback.
    answer = nullptr;
    ExitBridge::exitGame();
    m_side->tick(0);
    ASSERT_TRUE(answer);
    answer(true);
    EXPECT_FALSE(exits()) << "never inside the host's input";
    // The yes is only noted when given; this tick delivers the exit to the game.
    m_side->tick(0);
    EXPECT_TRUE(exits());
    EXPECT_TRUE(harness().logContains("desktop: the player answered no to leaving"));
}
