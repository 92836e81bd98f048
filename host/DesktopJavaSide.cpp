/*
 * Stands in for the game's Java classes on the desktop: handlers in two tables, keyed by class,
 * method and signature, answer static and instance calls. One dispatcher looks them up, applies
 * scripted answers and logs the outcome. Replies to the game go through the optional native hooks,
 * and many wait in a queue that moves only when tick advances the clock. Downloads are different:
 * each has a worker thread that reports from there, and the destructor stops and joins them.
 */
#include "host/DesktopJavaSide.h"

#include <curl/curl.h>
#include <json/json.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "engine/base/Log.h"
#include "game/platform/RemoteText.h"
#include "host/JavaLog.h"

namespace fs = std::filesystem;

namespace host {
namespace {

// These paths become part of the lookup keys, so they must equal the caller's class path character
// for character, slashes included.
const char* const kAdsMgr = "com/tovak/platform/AdsMgr";
const char* const kAppPlatform = "com/tovak/platform/AppPlatform";
const char* const kPackageUtil = "com/tovak/platform/PackageUtil";
const char* const kDownloadManger = "com/tovak/download/DownloadManger";

// JNI signatures, also part of the key: argument types in the brackets, then the result, so kSZ
// takes one String and returns a boolean. The right method name with another signature is not
// found.
const char* const kS = "(Ljava/lang/String;)V";
const char* const kSZ = "(Ljava/lang/String;)Z";
const char* const kSS = "(Ljava/lang/String;Ljava/lang/String;)V";
const char* const kSSSS = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
const char* const kToS = "()Ljava/lang/String;";

// Gives JSON on a single line, with non-ASCII text kept as UTF-8 instead of escapes; runDownload
// uses it to quote a package name.
std::string compact(const Json::Value& v) {
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    b["emitUTF8"] = true;
    return Json::writeString(b, v);
}

// A missing argument and one that is not a string both read as empty, so handlers need not check
// the argument list first.
std::string str(const std::vector<eng::JavaValue>& args, size_t i) {
    if (i < args.size())
        if (const auto* s = std::get_if<std::string>(&args[i])) return *s;
    return "";
}

// Where a transfer's bytes go; past the limit the transfer is cut off
// (a short count makes libcurl fail it).
struct DownloadSink {
    std::FILE* file = nullptr;
    int64_t written = 0;
    int64_t limit = 0;
    // Tells a cut-off at the limit from other write failures, since libcurl returns the same kind
    // of write error for both.
    bool tooBig = false;
};

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<DownloadSink*>(user);
    const size_t bytes = size * count;
    // The limit itself is still allowed: with 900 of 1000 bytes written, a block of 100 passes,
    // while a block of 101 is refused whole.
    if (sink->written + static_cast<int64_t>(bytes) > sink->limit) {
        sink->tooBig = true;
        return 0;
    }
    const size_t done = std::fwrite(data, 1, bytes, sink->file);
    sink->written += static_cast<int64_t>(done);
    return done;
}

} // namespace

// Accepts 1 to 200 ASCII letters, digits, dots, underscores and hyphens, with no dot in front.
// Such a name stays a single path component when joined to a directory: "com.a.b" passes, "../x"
// and "a/b" do not.
bool isSafeFileName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name[0] == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Shared by the list in m_downloads and by its worker. The flag is atomic because the worker sets
// it without the mutex while startDownload reads it.
struct DesktopJavaSide::Download {
    std::string url;
    std::string packageName;
    fs::path target;
    std::thread worker;
    std::atomic<bool> finished{false};
    // Starts at -1 so that the first percentage, even 0, counts as a change and is reported.
    int lastProgress = -1;
};

DesktopJavaSide::DesktopJavaSide(DesktopJavaConfig config, DesktopNatives natives)
    : m_config(std::move(config)), m_natives(std::move(natives)) {
    // libcurl's global set-up is not thread-safe: do it before any worker.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Comes after the members are set, because the tables take the host and exit class names from
    // m_config.
    buildTables();
}

// Workers use this object's config, hooks and log through a plain pointer, so they must have ended
// before any member is destroyed.
DesktopJavaSide::~DesktopJavaSide() { stopDownloads(); }

// Registering the same class, method and signature again replaces the earlier handler.
void DesktopJavaSide::on(const std::string& cls, const std::string& method, const std::string& sig, Handler h) {
    m_static[cls + "." + method + sig] = std::move(h);
}

// Instance methods are registered for the platform class only, so the caller's class path has to
// name that class too.
void DesktopJavaSide::onInstance(const std::string& method, const std::string& sig, Handler h) {
    m_instance[std::string(kAppPlatform) + "." + method + sig] = std::move(h);
}

// A call that does nothing still has to be registered: dispatch marks it as found, which it does
// not do for an unknown method.
void DesktopJavaSide::noop(const std::string& cls, const std::string& method, const std::string& sig) {
    on(cls, method, sig, [](const Args&) { return eng::JavaValue{}; });
}

// Handlers run inside the game's call and their value is its result; an empty value serves for
// void methods. Class names are read from m_config once, here, while the other settings are read
// at each call.
void DesktopJavaSide::buildTables() {
    const std::string host = m_config.hostActivityClass;
    using V = eng::JavaValue;

    // The host activity.
    on(host, "shareToWXWithWebpage", kSSSS, [this](const Args& a) { share(str(a, 3)); return V{}; });
    // The image name is the third argument here, but the fourth in shareToWXWithWebpage.
    on(host, "showShareView", kSSSS, [this](const Args& a) { share(str(a, 2)); return V{}; });
    on(host, "umengAnalysis", kS, [](const Args& a) {
        eng::log("desktop: analytics event '%s'", str(a, 0).c_str());
        return V{};
    });
    on(host, "isInstallApp", kSZ, [this](const Args& a) { return V{isInstalled(str(a, 0))}; });
    on(host, "isConnectedToNetwork", "()Z", [this](const Args&) { return V{m_config.networkConnected}; });
    on(host, "openURL", kS, [](const Args& a) {
        eng::log("desktop: not opening '%s'", str(a, 0).c_str());
        return V{};
    });
    on(host, "end", "()V", [this](const Args&) {
        // Queued so that the Java call has returned and been logged before the game is told to
        // exit.
        later(0, [this] { leave(); });
        return V{};
    });
    on(host, "versionName", kToS, [this](const Args&) { return V{m_config.versionName}; });
    on(host, "isInitKTPlay", "()Z", [](const Args&) { return V{false}; });
    for (const char* m : {"initAiPai", "hiddenDuoMengBannerView", "hiddenMOGObBannerView",
                          "cancelshowMOGOInterstitial", "hiddenAdALiMaMa"})
        noop(host, m, "()V");
    noop(host, "showDuoMengBannerView", "(Ljava/lang/String;Ljava/lang/String;I)V");
    noop(host, "showDuoMengInterstitialAd", kSS);
    noop(host, "UpdateAppRemind", kS);
    noop(host, "showMOGObBannerView", "(Ljava/lang/String;I)V");
    noop(host, "initMOGOInterstitial", kS);
    noop(host, "showMOGOInterstitial", "(Z)V");
    noop(host, "showHandleByPosition", kS);

    // The exit dialog: only a yes leaves the game.
    on(m_config.exitClass, "exitGame", "()V", [this](const Args&) {
        later(0, [this] { askToLeave(); });
        return V{};
    });
    on(m_config.exitClass, "moreGame", "()V", [](const Args&) {
        eng::log("desktop: the more-games page is not opened");
        return V{};
    });

    // The platform object and its class.
    on(kAppPlatform, "getAppPlatform", "()Lcom/tovak/platform/AppPlatform;",
       [](const Args&) { return V{eng::JavaObject{kAppPlatformHandle}}; });
    noop(kAppPlatform, "showGDTWall", kSS);
    onInstance("initAds", "(Ljava/util/HashMap;)V", [](const Args& a) {
        size_t n = 0;
        if (!a.empty())
            if (const auto* m = std::get_if<eng::JavaStringMap>(&a[0])) n = m->size();
        eng::log("desktop: ad networks configured with %zu settings", n);
        return V{};
    });
    for (const char* m : {"showAdMobInterstitial", "bufferAdMobInterstitial", "hiddenAdmobBannerView",
                          "showWithChartBoostAD", "bufferChartBoost", "bufferGDTInterstitial", "hiddenGDTBannerView",
                          "hiddenBaiDuBannerView", "bufferBaiDuInterstitial", "hidden360BannerView",
                          "buffer360Interstitial"})
        onInstance(m, "()V", [](const Args&) { return V{}; });
    for (const char* m : {"showAdMobBannerView", "showGDTBannerView", "showBaiDuBannerView", "showBaiDuInterstitial",
                          "show360BannerView", "show360Interstitial"})
        onInstance(m, "(I)V", [](const Args&) { return V{}; });
    onInstance("showGDTInterstitial", kSS, [](const Args&) { return V{}; });

    // The Java ad manager: rewarded videos are always there; banners,
    // interstitials and splash ads have nothing to show on the desktop.
    on(kAdsMgr, "showBanner", "(ZLjava/lang/String;)V", [](const Args&) { return V{}; });
    noop(kAdsMgr, "hideBanner", kS);
    on(kAdsMgr, "interstitialReady", kSZ, [](const Args&) { return V{false}; });
    noop(kAdsMgr, "showInterstitial", kS);
    on(kAdsMgr, "isVideoReady", kSZ, [](const Args&) { return V{true}; });
    on(kAdsMgr, "showVideo", "(Ljava/lang/String;Z)V", [this](const Args& a) { playVideo(str(a, 0)); return V{}; });
    noop(kAdsMgr, "showSplash", kS);
    on(kAdsMgr, "isSplashReady", kSZ, [](const Args&) { return V{false}; });
    // An unknown parameter name gives an empty string; the method itself still counts as found.
    on(kAdsMgr, "getMTATencentConfig", "(Ljava/lang/String;)Ljava/lang/String;", [this](const Args& a) {
        auto it = m_remote.find(str(a, 0));
        return V{it == m_remote.end() ? std::string() : it->second};
    });
    for (const char* m : {"isVungleCanShow", "isUnityCanShow"})
        on(kAdsMgr, m, "()Z", [](const Args&) { return V{true}; });
    for (const char* m : {"isYeZiCanShow", "isMiDieCanShow"})
        on(kAdsMgr, m, "(Z)Z", [](const Args&) { return V{true}; });
    on(kAdsMgr, "showVungleVideo", "()Z", [this](const Args&) { playVideo("Vungle"); return V{true}; });
    on(kAdsMgr, "showUnityVideo", "(Z)Z", [this](const Args&) { playVideo("Unity"); return V{true}; });
    on(kAdsMgr, "showYeZiVideo", "(Z)V", [this](const Args&) { playVideo("YeZi"); return V{}; });
    on(kAdsMgr, "showMiDieVideo", "(Z)V", [this](const Args&) { playVideo("MiDie"); return V{}; });

    // Packages: nothing is installed unless the settings say so.
    on(kPackageUtil, "versionCode", "()I", [this](const Args&) { return V{m_config.versionCode}; });
    on(kPackageUtil, "versionName", kToS, [this](const Args&) { return V{m_config.versionName}; });
    on(kPackageUtil, "packageName", kToS, [this](const Args&) { return V{m_config.packageName}; });
    on(kPackageUtil, "getGamePackageName", kToS, [this](const Args&) { return V{m_config.packageName}; });
    on(kPackageUtil, "installed", kSZ, [this](const Args& a) { return V{isInstalled(str(a, 0))}; });
    on(kPackageUtil, "isExistApk", kSZ, [this](const Args& a) {
        const std::string name = str(a, 0);
        if (!isSafeFileName(name)) {
            eng::logWarning("desktop: package file name '%s' refused", name.c_str());
            return V{false};
        }
        // With an error code the check does not throw: a missing file or directory simply gives
        // false.
        std::error_code ec;
        return V{fs::is_regular_file(fs::path(m_config.downloadsDir) / name, ec)};
    });
    on(kPackageUtil, "openThirdApp", kS, [this](const Args& a) {
        const std::string pkg = str(a, 0);
        eng::log("desktop: not launching '%s'%s", pkg.c_str(), isInstalled(pkg) ? "" : " (not installed)");
        return V{};
    });
    on(kPackageUtil, "clearupDownloadCache", kS, [this](const Args& a) {
        const std::string pkg = str(a, 0);
        if (!isSafeFileName(pkg)) {
            eng::logWarning("desktop: package name '%s' refused", pkg.c_str());
            return V{};
        }
        std::error_code ec;
        // Removes the finished package and the partial file, the two names a download uses. Files
        // that are not there are no error.
        fs::remove(fs::path(m_config.downloadsDir) / (pkg + ".apk"), ec);
        fs::remove(fs::path(m_config.downloadsDir) / (pkg + ".apk.part"), ec);
        return V{};
    });
    on(kPackageUtil, "copyMgr", kS, [this](const Args& a) {
        if (m_natives.copyText) m_natives.copyText(str(a, 0));
        return V{};
    });

    // Downloads really download; installing is always refused.
    on(kDownloadManger, "downloadApk", "(Ljava/lang/String;I)V", [this](const Args& a) {
        // This call carries no package name, so the file is stored under the game's own; the
        // integer argument is not used.
        startDownload(str(a, 0), m_config.packageName);
        return V{};
    });
    on(kDownloadManger, "downloadTovakGameApk", "(Ljava/lang/String;Ljava/lang/String;Z)V", [this](const Args& a) {
        startDownload(str(a, 0), str(a, 1));
        return V{};
    });
    on(kDownloadManger, "installApk", kS, [](const Args& a) {
        eng::logWarning("desktop: refusing to install '%s': the desktop never installs or runs a download",
                        str(a, 0).c_str());
        return V{};
    });
}

eng::JavaCallResult DesktopJavaSide::callStatic(const std::string& classPath, const std::string& method,
                                                const std::string& signature, const Args& args) {
    return dispatch(m_static, classPath, method, signature, args, nullptr);
}

eng::JavaCallResult DesktopJavaSide::callInstance(eng::JavaObject object, const std::string& classPath,
                                                  const std::string& method, const std::string& signature,
                                                  const Args& args) {
    // An unknown handle still goes through dispatch, with an empty table, so the call is logged
    // and a scripted answer can apply to it.
    if (object.handle != kAppPlatformHandle) {
        // Only the platform object exists on this side.
        static const std::map<std::string, Handler> kNone;
        return dispatch(kNone, classPath, method, signature, args, &object);
    }
    return dispatch(m_instance, classPath, method, signature, args, &object);
}

// Scripted answers are keyed without the signature and so cover all overloads, while handlers need
// the exact signature. The answer "not-found" skips the handler altogether. With any other answer
// the handler runs first and the answer is applied to its result, so the handler's side effects
// still happen. The log line is written last and shows the final result.
eng::JavaCallResult DesktopJavaSide::dispatch(const std::map<std::string, Handler>& table,
                                              const std::string& classPath, const std::string& method,
                                              const std::string& signature, const Args& args,
                                              const eng::JavaObject* object) {
    eng::JavaCallResult result;
    auto answer = m_answers.find(classPath + "." + method);
    const bool scriptedMissing = answer != m_answers.end() && answer->second == "not-found";
    auto it = table.find(classPath + "." + method + signature);
    if (!scriptedMissing && it != table.end()) {
        result.found = true;
        result.value = it->second(args);
    }
    if (!scriptedMissing && answer != m_answers.end())
        applyScriptedAnswer(classPath, method, signature, answer->second, result);

    writeLog(javaCallLogLine(classPath, method, signature, object, args, result));
    return result;
}

// Logs before calling, so the native call stands ahead of any Java calls the game makes from
// inside it. It runs on the caller's thread, which for download progress is a worker.
void DesktopJavaSide::callNative(const char* name, const std::string& argsJson, const std::function<void()>& call) {
    writeLog(javaNativeLogLine(name, argsJson));
    call();
}

// The due time counts from the clock as of the last tick, and the order number settles ties. The
// queue has no lock, so this belongs on the thread that calls tick.
void DesktopJavaSide::later(double delay, std::function<void()> fn) {
    m_pending.push_back({m_clock + delay, m_pendingOrder++, std::move(fn)});
}

void DesktopJavaSide::tick(double dt) {
    m_clock += dt;
    // Work due now may queue more; that runs at a later tick at the earliest.
    std::vector<Pending> due;
    // Moves the due work to the end of the list. The small tolerance absorbs rounding: ten ticks
    // of 0.1 add up to slightly less than 1, yet work due at 1.0 still runs in the tenth. The due
    // items leave m_pending before they run, because running them may add to it.
    auto split = std::stable_partition(m_pending.begin(), m_pending.end(),
                                       [this](const Pending& p) { return p.due > m_clock + 1e-9; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(m_pending.end()));
    m_pending.erase(split, m_pending.end());
    // After a long tick, work still runs by due time, and by queueing order where the times are
    // equal.
    std::sort(due.begin(), due.end(),
              [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (Pending& p : due) p.fn();
}

// Only one video plays at a time, and a refused request leaves the running one as it is. The end
// is an entry in the tick queue, so a video lasts as long as the clock says, not real time.
void DesktopJavaSide::playVideo(const std::string& network) {
    if (m_videoPlaying) {
        eng::logWarning("desktop: a video is already playing; '%s' not started", network.c_str());
        return;
    }
    m_videoPlaying = true;
    eng::log("desktop: playing a rewarded video (%s) for %.1f s", network.c_str(), m_config.videoSeconds);
    // The video's activity covers the game: it goes to the background, and
    // comes back before the ad network reports the closed video.
    later(0, [this] {
        if (m_natives.enterBackground) m_natives.enterBackground();
    });
    m_videoEnd = m_clock + m_config.videoSeconds;
    // An early close leaves the old end entry in the queue, and the number makes it harmless. With
    // 15 s videos, the first starts at 0 and is closed at 5, and the second starts at 6. The entry
    // due at 15 holds number 1, finds 2 and does nothing, and the second video ends at 21.
    const uint64_t number = ++m_videoNumber;
    later(m_config.videoSeconds, [this, number] {
        if (m_videoPlaying && number == m_videoNumber) endVideo(true);
    });
}

// The clock can pass the end within a tick before the queued end has run, hence the floor at zero.
double DesktopJavaSide::videoSecondsLeft() { return m_videoPlaying ? std::max(0.0, m_videoEnd - m_clock) : 0.0; }

void DesktopJavaSide::closeVideo() {
    if (!m_videoPlaying) return;
    eng::log("desktop: the player closed the video early");
    endVideo(false);
}

// The playing flag is cleared before the hooks are called, so the game can start the next video
// from inside them.
void DesktopJavaSide::endVideo(bool completed) {
    m_videoPlaying = false;
    if (m_natives.enterForeground) m_natives.enterForeground();
    callNative("nativeVideoClosed", completed ? "[true]" : "[false]", [this, completed] {
        if (m_natives.videoClosed) m_natives.videoClosed(completed);
    });
}

void DesktopJavaSide::askToLeave() {
    // A script's answer wins; otherwise the player is asked where there is
    // a window, and headless the answer is yes.
    auto scripted = m_answers.find(m_config.exitClass + ".exitGame");
    // This is the key dispatch uses for the same call, so a scripted "not-found" keeps the handler
    // from running and this question from being reached.
    if (scripted != m_answers.end()) {
        const std::string& a = scripted->second;
        if (a == "no" || a == "false") {
            eng::log("desktop: the exit dialog is answered no");
            return;
        }
        if (a != "yes" && a != "true")
            eng::logWarning("desktop: the exit dialog takes yes or no, not '%s'; answering yes", a.c_str());
        leave();
        return;
    }
    if (!m_natives.askToLeave) {
        leave();
        return;
    }
    // The answer may come at any later time; until then the game simply runs on.
    m_natives.askToLeave([this](bool yes) {
        eng::log("desktop: the player answered %s to leaving", yes ? "yes" : "no");
        // The native call waits for the next tick, never inside the host's input.
        if (yes) later(0, [this] { leave(); });
    });
}

void DesktopJavaSide::leave() {
    callNative("nativeExitGame", "[]", [this] { if (m_natives.exitGame) m_natives.exitGame(); });
}

// Copies the image into the shares directory and then reports success to the game. An empty name
// also counts as a success, while a missing image or a failed copy returns early and the game
// hears nothing.
void DesktopJavaSide::share(const std::string& imageName) {
    if (!imageName.empty()) {
        fs::path src(imageName);
        if (src.is_relative()) src = fs::path(m_config.writablePath) / src;
        std::error_code ec;
        if (!fs::is_regular_file(src, ec)) {
            eng::logWarning("desktop: share failed: no image '%s'", src.string().c_str());
            return;
        }
        fs::create_directories(m_config.sharesDir, ec);
        fs::path dst;
        // The counter runs on from share to share and skips names already on disk: if
        // share_001_a.png exists, a.png becomes share_002_a.png.
        do {
            char prefix[32];
            std::snprintf(prefix, sizeof prefix, "share_%03d_", ++m_shareCount);
            dst = fs::path(m_config.sharesDir) / (prefix + src.filename().string());
        } while (fs::exists(dst, ec));
        fs::copy_file(src, dst, ec);
        if (ec) {
            eng::logWarning("desktop: share failed: cannot copy '%s' to '%s': %s", src.string().c_str(),
                            dst.string().c_str(), ec.message().c_str());
            return;
        }
        eng::log("desktop: shared '%s'", dst.string().c_str());
    } else {
        eng::log("desktop: shared a page without an image");
    }
    later(0, [this] { callNative("nativeShareSuccessNotification", "[]", [this] { if (m_natives.shareSuccess) m_natives.shareSuccess(); }); });
}

bool DesktopJavaSide::isInstalled(const std::string& packageName) const {
    return std::find(m_config.installedPackages.begin(), m_config.installedPackages.end(), packageName) !=
           m_config.installedPackages.end();
}

// Both checks come before any file or thread is made, and a refusal is only logged, with no
// progress call to the game.
void DesktopJavaSide::startDownload(const std::string& url, const std::string& packageName) {
    if (!isSafeFileName(packageName)) {
        eng::logWarning("desktop: download refused: package name '%s' cannot name a file", packageName.c_str());
        return;
    }
    if (!remotetext::isWebAddress(url)) {
        eng::logWarning("desktop: download refused: '%s' is not an http or https address", url.c_str());
        return;
    }
    // Held over both the search and the insertion, so two calls cannot start the same package at
    // once. Packages are told apart by name alone, not by address, and finished entries do not
    // block a new download.
    std::lock_guard<std::mutex> lock(m_downloadMutex);
    for (const auto& d : m_downloads) {
        if (d->packageName == packageName && !d->finished) {
            eng::log("desktop: '%s' is already downloading", packageName.c_str());
            return;
        }
    }
    auto d = std::make_shared<Download>();
    d->url = url;
    d->packageName = packageName;
    d->target = fs::path(m_config.downloadsDir) / (packageName + ".apk");
    eng::log("desktop: downloading '%s' from %s", packageName.c_str(), url.c_str());
    // The worker's own reference keeps the entry alive while it runs. The entry must also reach
    // the list, because that is where the thread is joined, and destroying a joinable std::thread
    // ends the program.
    d->worker = std::thread([this, d] { runDownload(d); });
    m_downloads.push_back(d);
}

// Runs on the worker thread. Bytes go to a ".part" file that is renamed only after a complete
// transfer with a 2xx status, so a failed download leaves an earlier package in place. Each way
// out sets finished last, after any report.
void DesktopJavaSide::runDownload(std::shared_ptr<Download> d) {
    auto report = [this, &d](int progress, int state) {
        std::string args = "[" + std::to_string(progress) + "," + std::to_string(state) + "," +
                           compact(Json::Value(d->packageName)) + "]";
        callNative("nativeUpdateProgress", args, [&] {
            if (m_natives.downloadProgress) m_natives.downloadProgress(progress, state, d->packageName);
        });
    };

    std::error_code ec;
    fs::create_directories(d->target.parent_path(), ec);
    const fs::path part = d->target.string() + ".part";
    // Opening with "wb" empties an old partial file, so a download starts from the beginning each
    // time.
    std::FILE* out = std::fopen(part.string().c_str(), "wb");
    if (!out) {
        eng::logWarning("desktop: download of '%s' failed: cannot write '%s'", d->packageName.c_str(),
                        part.string().c_str());
        report(0, kDownloadFailed);
        d->finished = true;
        return;
    }

    CURL* curl = curl_easy_init();
    CURLcode rc = CURLE_FAILED_INIT;
    long status = 0;
    // A negative limit becomes 0, with which writeToFile refuses the first block that holds any
    // bytes.
    DownloadSink sink{out, 0, std::max<int64_t>(0, m_config.maxDownloadBytes)};
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_URL, d->url.c_str());
        // Remote addresses may only reach the web, also after redirects.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
        // Together with the next option this gives up a transfer that stays below one byte per
        // second for 60 seconds.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
        // Keeps libcurl from using signals for timeouts, which does not go together with several
        // threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        // A declared size over the limit fails before any byte is written.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.limit));
        // For libcurl a timeout of 0 means none at all, so the setting is raised to at least 0.001
        // s, which is 1 ms.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0.001, m_config.downloadSeconds) * 1000.0));
        // Without this libcurl does not call the progress function, which carries both the reports
        // and the check for stopping.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        // Carries what the progress function needs, as a C callback cannot capture. The pointers
        // lead to locals of this method, which outlive the blocking transfer.
        struct Progress {
            DesktopJavaSide* self;
            Download* d;
            CURL* curl;
            std::function<void(int, int)>* report;
        };
        std::function<void(int, int)> reportFn = report;
        Progress progress{this, d.get(), curl, &reportFn};
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &progress);
        // The plus sign turns the lambda into a plain function pointer, which a variadic call such
        // as curl_easy_setopt needs.
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION,
                         +[](void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) -> int {
                             auto* p = static_cast<Progress*>(user);
                             // A non-zero return makes libcurl abort the transfer.
                             if (p->self->m_stopping) return 1;
                             long code = 0;
                             curl_easy_getinfo(p->curl, CURLINFO_RESPONSE_CODE, &code);
                             // An error page's bytes are no progress of the package.
                             if (total > 0 && code >= 200 && code < 300) {
                                 // Capped at 99 because 100 is reported only after the rename.
                                 // With 500 of 2000 bytes this gives 25; with all 2000 it gives
                                 // 99. The check below drops repeats, so a percentage is not sent
                                 // for every block.
                                 int pct = int(std::min<curl_off_t>(99, now * 100 / total));
                                 if (pct != p->d->lastProgress) {
                                     p->d->lastProgress = pct;
                                     (*p->report)(pct, kDownloadRunning);
                                 }
                             }
                             return 0;
                         });
        rc = curl_easy_perform(curl);
        // An error page is a successful transfer to libcurl, so the status has to be checked as
        // well. It stays 0 when no response came.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
    }
    // Closing flushes the last buffered bytes, so a full disk may show only here. It also has to
    // come before the rename, which can fail on Windows while the file is open.
    const bool closed = std::fclose(out) == 0;

    if (rc == CURLE_OK && status >= 200 && status < 300 && closed) {
        fs::rename(part, d->target, ec);
        if (!ec) {
            eng::log("desktop: downloaded '%s' to '%s'", d->packageName.c_str(), d->target.string().c_str());
            report(100, kDownloadDone);
            d->finished = true;
            return;
        }
    }
    // Reached by each failure after the file was opened, a failed rename included, so no partial
    // file is kept for later.
    fs::remove(part, ec);
    if (m_stopping) {
        // The game is going away: nothing more is reported to it.
        eng::log("desktop: download of '%s' stopped", d->packageName.c_str());
        d->finished = true;
        return;
    }
    // The limit can be hit in two ways: writeToFile notices it while bytes arrive, or libcurl
    // refuses a declared size at the start.
    if (sink.tooBig || rc == CURLE_FILESIZE_EXCEEDED)
        eng::logWarning("desktop: download of '%s' failed: larger than the limit of %lld bytes",
                        d->packageName.c_str(), static_cast<long long>(sink.limit));
    else if (rc != CURLE_OK)
        eng::logWarning("desktop: download of '%s' failed: %s", d->packageName.c_str(), curl_easy_strerror(rc));
    else
        eng::logWarning("desktop: download of '%s' failed: HTTP status %ld", d->packageName.c_str(), status);
    // Reports the last percentage reached; the -1 of a download that never got that far becomes 0.
    report(std::max(0, d->lastProgress), kDownloadFailed);
    d->finished = true;
}

void DesktopJavaSide::stopDownloads() {
    // The flag first: a stalled transfer sees it at its next progress call
    // (libcurl makes one at least every second).
    m_stopping = true;
    waitForDownloads();
}

// Blocks until the workers have ended; called on its own it lets their transfers run to
// completion. The list is emptied under the lock but joined without it, so startDownload is not
// held up meanwhile. It must not be called from the downloadProgress hook, where a worker would be
// joining itself.
void DesktopJavaSide::waitForDownloads() {
    std::vector<std::shared_ptr<Download>> all;
    {
        std::lock_guard<std::mutex> lock(m_downloadMutex);
        all.swap(m_downloads);
    }
    for (auto& d : all)
        if (d->worker.joinable()) d->worker.join();
}

// Takes effect from the next call of that method, whatever its signature; setting it again
// replaces the earlier answer.
void DesktopJavaSide::setAnswer(const std::string& classPath, const std::string& method, const std::string& value) {
    m_answers[classPath + "." + method] = value;
}

void DesktopJavaSide::setRemoteParameter(const std::string& name, const std::string& text) { m_remote[name] = text; }

bool DesktopJavaSide::loadRemoteParameters(const std::string& path) { return readRemoteParameters(path, m_remote); }

bool DesktopJavaSide::openLog(const std::string& path) { return m_javaLog.open(path); }

void DesktopJavaSide::setLogStream(std::ostream* out) { m_javaLog.setStream(out); }

// Reached from the thread that makes the Java calls and, through callNative, from download workers
// as well.
void DesktopJavaSide::writeLog(const std::string& line) { m_javaLog.write(line); }

} // namespace host
