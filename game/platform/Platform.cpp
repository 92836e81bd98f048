/*
 * Passes the game's requests to static Java methods and holds the state the screens share.
 * Creating the instance also starts analytics, so the first getInstance has side effects. Online
 * parameters and leaderboard requests go to replaceable handlers kept outside the instance, which
 * therefore survive resetInstance. Download and install requests are checked first, and a refused
 * one ends with a warning and no Java call.
 */
#include "game/platform/Platform.h"

#include "game/core/SingletonState.h"

#include <mutex>

#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "game/platform/AnalyticsSdk.h"
#include "game/platform/JavaClasses.h"
#include "game/platform/RemoteText.h"
#include "game/platform/UmengConfigMgr.h"

using eng::JavaBridge;

namespace {

constexpr const char* kAnalyticsKeySetting = "ANALYTICS_APP_KEY";
constexpr const char* kAnalyticsKeyDefault = "5f3a9c1e7b2d4a6f8e0c1b3d";
constexpr const char* kStringArg = "(Ljava/lang/String;)V";

// Guards g_onlineSource alone; it is separate from the instance mutex, so reading a parameter
// never waits for the bridge to be built.
std::mutex g_sourceMutex;
Platform::OnlineConfigSource g_onlineSource;
Platform::BoardRequestHandler g_boardRequests;   // engine thread only

// Download addresses come from remote parameters: only web addresses may
// reach the download manager, never another scheme.
bool checkDownloadAddress(const std::string& address, const char* what) {
    // The address itself is kept out of the warning; what tells which call was refused.
    if (remotetext::isWebAddress(address)) return true;
    eng::logWarning("%s: refusing a download address that is not http or https", what);
    return false;
}

// The remote switches (and so the bridge) may first be asked for from a
// Java thread through the native-ads query.
std::mutex g_instanceMutex;
Platform* g_instance = nullptr;

} // namespace

Platform* Platform::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // The constructor runs with the mutex held, and the mutex is not recursive. Nothing the
    // constructor reaches, an analytics back end included, may call getInstance, or the thread
    // would deadlock.
    if (!g_instance) g_instance = new Platform();
    return g_instance;
}

// Detaches the instance under the lock and releases it after, so its teardown runs without the
// mutex. The boards and the leaderboard scene pointer belong to the instance, so the next one
// starts without them; pointers from earlier getInstance calls must be fetched again.
void Platform::resetInstance() {
    Platform* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        old = g_instance;
        g_instance = nullptr;
    }
    if (old) old->release();
}

Platform::Platform() {
    // Read once here: a later change of the stored value shows in isShowRecorderBar only after a
    // reset, whereas the natives read the store on each call.
    m_showRecorderBar = eng::UserDefault::getInstance()->getBoolForKey("IS_VideoShowBar", false);
    AnalyticsSdk::start(eng::Settings::getInstance()->getString(kAnalyticsKeySetting, kAnalyticsKeyDefault),
                        kBuildChannel);
}

Platform::~Platform() = default;

void Platform::shareToWeiXin(const std::string& title, const std::string& description, const std::string& link,
                             const std::string& imageFile) {
    // Screenshots are written off the frame: the picture must be on disk first.
    SingletonState::getInstance()->waitForScreenShots();
    // Sharing hangs on the same switch as the ads: with ads off the request is dropped silently,
    // after the wait above.
    if (!UmengConfigMgr::getInstance()->isADEnabled()) return;
    JavaBridge::callStaticVoid(javaclass::kHostActivity, "shareToWXWithWebpage",
                               "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                               {title, description, link, imageFile});
}

void Platform::umengAnalysis(const std::string& eventId) {
    JavaBridge::callStaticVoid(javaclass::kHostActivity, "umengAnalysis", kStringArg, {eventId});
}

std::string Platform::umengGetConfigParam(const std::string& key) {
    OnlineConfigSource source;
    {
        std::lock_guard<std::mutex> lock(g_sourceMutex);
        source = g_onlineSource;
    }
    // The copied source runs outside the lock, so it may take its time or replace itself. Without
    // a source every parameter reads as empty text.
    return source ? source(key) : std::string();
}

void Platform::setOnlineConfigSource(OnlineConfigSource source) {
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_onlineSource = std::move(source);
}

// Takes no lock, so it must be called on the engine thread like the two requests below.
void Platform::setBoardRequestHandler(BoardRequestHandler handler) { g_boardRequests = std::move(handler); }

void Platform::getKTPlayLeaboardInfo(const std::string& boardId) {
    // The flag tells the handler which map to fill: false for all players, true for friends.
    // Without a handler the request is dropped and the boards stay as they are.
    if (g_boardRequests) g_boardRequests(boardId, false);
}

void Platform::getKTPlayFriendLeaboardInfo(const std::string& boardId) {
    if (g_boardRequests) g_boardRequests(boardId, true);
}

bool Platform::isInstalledApp(const std::string& packageName) {
    return JavaBridge::callStaticBool(javaclass::kHostActivity, "isInstallApp", "(Ljava/lang/String;)Z",
                                      {packageName});
}

bool Platform::isConnectedToNetwork() {
    return JavaBridge::callStaticBool(javaclass::kHostActivity, "isConnectedToNetwork", "()Z");
}

void Platform::openUrl(const std::string& address) {
    JavaBridge::callStaticVoid(javaclass::kHostActivity, "openURL", kStringArg, {address});
}

void Platform::doDownloadApk(const std::string& address, int versionCode) {
    if (!checkDownloadAddress(address, "doDownloadApk")) return;
    // The signature must match the argument list in order and type: the text, then a 32-bit
    // integer for I.
    JavaBridge::callStaticVoid(javaclass::kDownloadManager, "downloadApk", "(Ljava/lang/String;I)V",
                               {address, int32_t(versionCode)});
}

void Platform::downloadTovakGameApk(const std::string& address, const std::string& packageName, bool flag) {
    if (!checkDownloadAddress(address, "downloadTovakGameApk")) return;
    // The package name is checked as well as the address, and both must pass before the download
    // manager hears of the request.
    if (!remotetext::isPlainPackageName(packageName)) {
        eng::logWarning("downloadTovakGameApk: refusing a package name that is not a plain name");
        return;
    }
    JavaBridge::callStaticVoid(javaclass::kDownloadManager, "downloadTovakGameApk",
                               "(Ljava/lang/String;Ljava/lang/String;Z)V", {address, packageName, flag});
}

void Platform::installApk(const std::string& name) {
    // The check covers the bare name; the suffix is added afterwards, so a.b.c is handed over as
    // a.b.c.apk. PackageUtil::isExistApk builds the name the same way, and the two must stay in
    // step.
    if (!remotetext::isPlainPackageName(name)) {
        eng::logWarning("installApk: refusing a package name that is not a plain name");
        return;
    }
    JavaBridge::callStaticVoid(javaclass::kDownloadManager, "installApk", kStringArg, {name + ".apk"});
}

void Platform::end() { JavaBridge::callStaticVoid(javaclass::kHostActivity, "end", "()V"); }

std::string Platform::version() {
    return JavaBridge::callStaticString(javaclass::kHostActivity, "versionName", "()Ljava/lang/String;");
}
