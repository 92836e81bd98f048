/*
 * Hosts one run of the game: start() prepares the folders, the settings, the engine and the Java
 * side, then launches the game; frame() moves everything on by one step; shutDown() takes it apart
 * in a fixed order. Input from a script or a window goes to the desktop overlay first and reaches
 * the game's event dispatcher if the overlay does not take it. Two flags are kept apart
 * throughout: m_background says what the game has been told, m_away whether the player has left.
 */
#include "host/Session.h"

#include <fcntl.h>
#include <json/json.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/ReleasePool.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/KeyCode.h"
#include "engine/platform/Application.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/AudioSilentBackend.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlOffscreenRenderer.h"
#include "engine/scene/Director.h"
#include "engine/ui/EditBox.h"
#include "engine/base/Boxed.h"
#include "engine/events/NotificationCenter.h"
#include "game/core/GameApp.h"
#include "game/core/SingletonState.h"
#include "game/menus/HelloWorld.h"
#include "game/platform/NativeEntryPoints.h"
#include "game/run/BaseGameLayer.h"
#include "host/DeviceKeys.h"
#include "host/LeaderboardService.h"
#include "host/MatchService.h"
#include "host/RunningScene.h"
#ifdef BRISKO_HAVE_JVM
#include "host/jvm/JvmJavaSide.h"
#endif

namespace fs = std::filesystem;

namespace host {
namespace {

// The text with every byte that is not part of a well-formed UTF-8
// sequence replaced by U+FFFD: a damaged stored text still dumps as JSON.
std::string validUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        // The lead byte gives the length of the sequence. 0 marks bytes that cannot start one:
        // continuation bytes (80 to BF), C0 and C1, which could only begin overlong forms, and F5
        // upwards.
        const size_t len = c < 0x80                 ? 1
                           : (c >= 0xC2 && c <= 0xDF) ? 2
                           : (c >= 0xE0 && c <= 0xEF) ? 3
                           : (c >= 0xF0 && c <= 0xF4) ? 4
                                                      : 0;
        // The length test comes first, so a sequence cut off by the end of the text is refused
        // before its missing bytes are read.
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) ok = (p[i + k] & 0xC0) == 0x80;
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        if (ok && len == 3) ok = !(c == 0xE0 && p[i + 1] < 0xA0) && !(c == 0xED && p[i + 1] >= 0xA0);
        if (ok && len == 4) ok = !(c == 0xF0 && p[i + 1] < 0x90) && !(c == 0xF4 && p[i + 1] >= 0x90);
        if (ok) {
            out.append(text, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so the bytes after a bad lead byte are judged afresh: E2
            // 28 A1 becomes U+FFFD, "(", U+FFFD.
            ++i;
        }
    }
    return out;
}

// Recurses through lists and maps. Texts and map keys both pass through validUtf8(), because the
// dump is written as raw UTF-8.
Json::Value toJson(const eng::Value& v) {
    switch (v.getType()) {
    case eng::Value::Type::Null: return Json::Value();
    case eng::Value::Type::Bool: return Json::Value(v.asBool());
    case eng::Value::Type::Int: return Json::Value(Json::Int64(v.asInt64()));
    case eng::Value::Type::Double: return Json::Value(v.asDouble());
    case eng::Value::Type::String: return Json::Value(validUtf8(v.asString()));
    case eng::Value::Type::Vector: {
        Json::Value a(Json::arrayValue);
        for (const auto& e : v.asValueVector()) a.append(toJson(e));
        return a;
    }
    case eng::Value::Type::Map: {
        Json::Value o(Json::objectValue);
        for (const auto& [k, e] : v.asValueMap()) o[validUtf8(k)] = toJson(e);
        return o;
    }
    }
    return Json::Value();
}

// Splits at commas, trims blanks at both ends and drops empty items: " a b ,,c" gives "a b" and
// "c". The last item has no comma after it, hence the flush after the loop.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::string item;
    auto flush = [&] {
        size_t b = item.find_first_not_of(" \t");
        size_t e = item.find_last_not_of(" \t");
        if (b != std::string::npos) out.push_back(item.substr(b, e - b + 1));
        item.clear();
    };
    for (char c : text) {
        if (c == ',') flush();
        else item += c;
    }
    flush();
    return out;
}

std::string withSlash(std::string p) {
    // An empty path stays empty; a slash added to it would name the root folder.
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

void makeParent(const std::string& path) {
    std::error_code ec;
    fs::path p(path);
    // The error code is dropped on purpose: each caller writes to the path next and reports the
    // failure there.
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
}

bool isChinese() { return eng::Device::getCurrentLanguage() == eng::LanguageType::Chinese; }

} // namespace

Session::Session(Options options, bool headless) : m_options(std::move(options)), m_headless(headless) {}

Session::~Session() {
    // Shutting down comes before the lock is released, so the final flush of the store still
    // happens while this process holds the folder.
    shutDown();
    if (m_folderLock >= 0) ::close(m_folderLock);   // also releases the lock
}

// Reads the loaded settings and m_writablePath, so start() must have set up both before it calls
// this. A setting that is absent keeps the default that DesktopJavaConfig brings along.
DesktopJavaConfig Session::javaConfig() const {
    eng::Settings* s = eng::Settings::getInstance();
    DesktopJavaConfig c;
    const fs::path data(m_options.dataDir);
    c.sharesDir = (data / "shares").string();
    c.downloadsDir = (data / "downloads").string();
    c.writablePath = m_writablePath;
    c.videoSeconds = s->getDouble("desktop.video_seconds", c.videoSeconds);
    // The negated comparison also catches NaN; 0 seconds is allowed.
    if (!(c.videoSeconds >= 0.0) || c.videoSeconds > 600.0) {
        eng::logWarning("settings: desktop.video_seconds out of range; using 3");
        c.videoSeconds = 3.0;
    }
    c.installedPackages = splitList(s->getString("desktop.installed_packages", ""));
    c.versionCode = s->getInt("desktop.version_code", c.versionCode);
    c.versionName = s->getString("desktop.version_name", c.versionName);
    c.packageName = s->getString("desktop.package_name", c.packageName);
    c.networkConnected = s->getBool("desktop.network", c.networkConnected);
    // The limit is kept in bytes but set in units of 1048576 bytes, so 1.5 becomes 1572864. Zero,
    // negative values, NaN and anything above 65536 keep the default and log a warning.
    const double maxMegabytes = s->getDouble("desktop.download_max_mb", double(c.maxDownloadBytes >> 20));
    if (maxMegabytes > 0.0 && maxMegabytes <= 65536.0) c.maxDownloadBytes = static_cast<int64_t>(maxMegabytes * 1048576.0);
    else eng::logWarning("settings: desktop.download_max_mb out of range; using %lld", static_cast<long long>(c.maxDownloadBytes >> 20));
    const double seconds = s->getDouble("desktop.download_seconds", c.downloadSeconds);
    if (seconds > 0.0 && seconds <= 86400.0) c.downloadSeconds = seconds;
    else eng::logWarning("settings: desktop.download_seconds out of range; using %.0f", c.downloadSeconds);
    return c;
}

bool Session::start(std::string& error) {
    // A second call after success changes nothing. After a failure start() may be called again; it
    // then reuses the folder lock it already holds.
    if (m_started) return true;
    std::error_code ec;
    const fs::path data(m_options.dataDir);
    m_writablePath = withSlash((data / "writable").string());
    fs::create_directories(m_writablePath, ec);
    if (ec) {
        error = "cannot create the data folder " + m_options.dataDir + ": " + ec.message();
        return false;
    }
    // Two games on one folder would overwrite each other's save file and
    // store. The lock goes with the process, however it ends.
    if (m_folderLock < 0) {
        const std::string lockPath = (data / "brisko.lock").string();
        // Close-on-exec keeps a child program from inheriting the descriptor, which would hold the
        // lock after the game itself has ended.
        m_folderLock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_folderLock < 0) {
            error = "cannot lock the data folder " + m_options.dataDir + ": " + std::strerror(errno);
            return false;
        }
        // LOCK_NB makes a second game fail at once with a message instead of hanging until the
        // first one ends.
        if (::flock(m_folderLock, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_folderLock);
            // Back to -1, so that the destructor does not close the descriptor again and a later
            // start() opens the file anew.
            m_folderLock = -1;
            error = "the data folder " + m_options.dataDir +
                    " is in use by another running game; one game per data folder (pass another --data-dir)";
            return false;
        }
    }
    if (m_options.assetDir.empty() || !fs::is_directory(m_options.assetDir, ec)) {
        error = m_options.assetDir.empty() ? "no assets folder found; pass --assets DIR"
                                           : "no assets folder at " + m_options.assetDir;
        return false;
    }

    // Settings first: the Java side and the game read them.
    eng::Settings* settings = eng::Settings::getInstance();
    // A settings file named in the options must load or the start fails. The settings.cfg in the
    // data folder is optional: it may be missing, and the result of loading it is not checked.
    if (!m_options.settingsPath.empty()) {
        if (!settings->load(m_options.settingsPath)) {
            error = "cannot read the settings file " + m_options.settingsPath;
            return false;
        }
    } else if (fs::is_regular_file(data / "settings.cfg", ec)) {
        settings->load((data / "settings.cfg").string());
    }

    eng::FileUtils* files = eng::FileUtils::getInstance();
    // Made absolute so that asset paths do not depend on the working directory staying the same.
    files->setAssetRoot(withSlash(fs::absolute(m_options.assetDir).string()));
    files->setWritablePath(m_writablePath);
    eng::UserDefault::getInstance()->setStorePath((data / "UserDefault.sqlite").string());

    // Headless runs on virtual time, so the game's clock follows the frames:
    // pinned to --date, or to the moment the run started.
    if (m_options.date)
        eng::Device::pinClock(*m_options.date);
    else if (m_headless)
        eng::Device::pinClock(std::time(nullptr));
    if (m_options.language) eng::Device::setLanguage(*m_options.language);
    // Without a seed option each run draws its own. The same number also seeds the match service
    // below, so one option fixes both.
    const uint32_t seed = m_options.seed ? *m_options.seed : std::random_device{}();
    eng::Random::shared().seed(seed);

    // The calls the Java side makes back into the game. Several capture this, so the Java side
    // must not call them once the session is gone; shutDown() detaches it from the bridge and
    // drops the session's hold on it.
    DesktopNatives natives;
    natives.videoClosed = [](bool completed) { natives::nativeVideoClosed(completed); };
    natives.shareSuccess = [] { natives::nativeShareSuccessNotification(); };
    natives.downloadProgress = [](int progress, int state, const std::string& pkg) {
        natives::nativeUpdateProgress(progress, state, pkg.c_str());
    };
    natives.exitGame = [] { natives::nativeExitGame(); };
    m_overlay = std::make_unique<DesktopOverlay>();
    eng::Director::getInstance()->setOverlay(m_overlay->node());
    // Headless nobody sees a dialog: the script answers it (yes by default).
    if (!m_headless)
        natives.askToLeave = [this](std::function<void(bool)> answer) {
            // The dialog takes the screen: fingers on the game are lifted.
            eng::Director::getInstance()->getEventDispatcher()->cancelAllTouches();
            m_overlay->askToLeave(isChinese(), std::move(answer));
        };
    natives.enterBackground = [this] { enterBackground(); };
    // A video that ends while the player is away leaves the game where it
    // is: it comes back when the player does.
    natives.enterForeground = [this] {
        if (!m_away) enterForeground();
    };
    natives.copyText = [this](const std::string& text) {
        // m_copy is looked up when a copy happens, so setClipboard() may be called before or after
        // start(). Without it the text goes to the log.
        if (m_copy) m_copy(text);
        else eng::log("desktop: copied '%s'", text.c_str());
    };
    // Any value other than "jvm" selects the built-in DesktopJavaSide. Asking for the JVM in a
    // build without it is an error rather than a silent switch to the other side.
    if (m_options.java == "jvm") {
#ifdef BRISKO_HAVE_JVM
        JvmSettings jvm{m_options.javaJar, m_options.jvmOptions};
        m_java = JvmJavaSide::create(javaConfig(), std::move(natives), jvm, error);
        if (!m_java) {
            error = "the Java side on the JVM did not start: " + error;
            return false;
        }
#else
        error = "this brisko was built without the JVM Java side";
        return false;
#endif
    } else {
        m_java = std::make_shared<DesktopJavaSide>(javaConfig(), std::move(natives));
    }
    if (!m_options.javaLogPath.empty()) {
        makeParent(m_options.javaLogPath);
        if (!m_java->openLog(m_options.javaLogPath)) {
            error = "cannot write the Java log " + m_options.javaLogPath;
            return false;
        }
    }
    std::string remote = m_options.remotePath;
    if (remote.empty() && fs::is_regular_file(data / "remote.json", ec)) remote = (data / "remote.json").string();
    // Failing to read the file is fatal only when the options named it; a remote.json found in the
    // data folder that does not load is passed over.
    if (!remote.empty() && !m_java->loadRemoteParameters(remote) && !m_options.remotePath.empty()) {
        error = "cannot read the remote parameters " + remote;
        return false;
    }
    // Handed to the bridge only now, with the log open and the remote parameters loaded, so the
    // game's first call already finds both in place.
    eng::JavaBridge::setJavaSide(m_java);

    eng::Director* director = eng::Director::getInstance();
    if (m_headless) {
        director->setFrameSize(kHeadlessWidth, kHeadlessHeight);
        // No sound device is ever opened headless.
        eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::AudioSilentBackend>());
    }

    // The outside services' stand-ins, there before the first screen asks.
    if (m_options.matchService) m_matchService = std::make_unique<MatchService>(seed);
    if (m_options.leaderboardService) m_leaderboardService = std::make_unique<LeaderboardService>();
    // Only remembered here, since the main menu has to be running first; openPendingLobby() picks
    // it up from frame().
    m_pendingOnline = m_options.online;

    if (!startGame(error)) return false;
    // Set last: frame() and shutDown() do nothing until the game has launched.
    m_started = true;
    return true;
}

bool Session::startGame(std::string& error) {
    // As the phone's host does: make the application object, tell it that
    // launching has finished.
    m_app = std::make_unique<GameApp>();
    if (!m_app->applicationDidFinishLaunching()) {
        error = "the game did not start";
        return false;
    }
    return true;
}

void Session::frame(double dt) {
    if (!m_started || m_shutDown) return;
    // The Java side and the services advance before the Director, so what they deliver in this
    // step is there when the game's own frame runs. syncVideo() comes after the Java tick because
    // it shows the video state that tick leaves behind.
    m_java->tick(dt);
    if (m_matchService) m_matchService->tick(dt);
    if (m_leaderboardService) m_leaderboardService->tick(dt);
    openPendingLobby();
    syncVideo();
    // The Director moves a pinned clock on with the frame.
    eng::Director* director = eng::Director::getInstance();
    director->mainLoop(float(dt));
    // A game in the background draws nothing, but the video over it does.
    if (!director->isAnimationRunning() && !director->isEnded() && m_overlay->isShowing() && director->getRenderer())
        director->drawScene();
}

// Makes the overlay match the Java side's video state. It runs every frame, so showVideo() is
// called repeatedly with the seconds still left.
void Session::syncVideo() {
    if (!m_java->isVideoPlaying()) {
        m_overlay->hideVideo();
        return;
    }
    // Read before showVideo() changes it. Touches are cancelled only on the frame the video
    // appears, so a finger held on the game does not stay down beneath it.
    const bool wasShowing = m_overlay->isShowingVideo();
    m_overlay->showVideo(m_java->videoSecondsLeft(), isChinese(), [this] { m_java->closeVideo(); });
    if (!wasShowing) eng::Director::getInstance()->getEventDispatcher()->cancelAllTouches();
}

bool Session::isEnded() const { return eng::Director::getInstance()->isEnded(); }

// Runs once, and only after a successful start. The order matters: the Director leaves its scenes
// while the Java side and the services still exist, and the objects they used go afterwards.
void Session::shutDown() {
    if (m_shutDown || !m_started) return;
    m_shutDown = true;
    eng::Director* director = eng::Director::getInstance();
    // quit() or the game may have ended the Director already.
    if (!director->isEnded()) director->end();
    // One more frame lets the Director leave its scenes.
    director->mainLoop(0.f);
    m_matchService.reset();
    m_leaderboardService.reset();
    // Downloads stop before the engine they report to goes away.
    eng::JavaBridge::setJavaSide(nullptr);
    if (m_java) m_java->stopDownloads();
    m_java.reset();
    director->setOverlay(nullptr);
    // The Director holds a plain pointer, so it is cleared before the offscreen renderer is
    // destroyed and before the host frees its own.
    director->setRenderer(nullptr);
    m_shotRenderer.reset();
    m_app.reset();
    eng::AudioEngine::getInstance()->end();
    // Flushed after the application object is gone, so values it stores while being destroyed are
    // written too. The release pool is drained last, to free what the steps above left in it.
    eng::UserDefault::getInstance()->flush();
    eng::ReleasePool::getInstance()->drain();
}

void Session::setFrameSize(float width, float height) { eng::Director::getInstance()->setFrameSize(width, height); }

void Session::setRenderer(eng::Renderer* renderer) { eng::Director::getInstance()->setRenderer(renderer); }

void Session::setClipboard(std::function<void(const std::string&)> copy) { m_copy = std::move(copy); }

// Both the player leaving and the Java side's video lead here, so m_background makes the second
// call do nothing. If a video is showing and the player leaves, the game is told once; if the
// video then ends, m_away keeps the game in the background until returnToApp().
void Session::enterBackground() {
    if (m_background) return;
    m_background = true;
    // Fingers on the glass are lifted by leaving the app.
    eng::Director::getInstance()->getEventDispatcher()->cancelAllTouches();
    if (m_app) m_app->applicationDidEnterBackground();
}

void Session::enterForeground() {
    if (!m_background) return;
    m_background = false;
    if (m_app) m_app->applicationWillEnterForeground();
}

void Session::leaveApp() {
    m_away = true;
    enterBackground();
}

void Session::returnToApp() {
    // Cleared before the video check: when the video ends later, the enterForeground callback
    // finds m_away false and wakes the game.
    m_away = false;
    // The video's screen lies over the game's: coming back shows the video,
    // and the game stays away until it ends.
    if (m_java && m_java->isVideoPlaying()) return;
    enterForeground();
}

void Session::touch(TouchPhase phase, int id, const eng::Vec2& p) {
    // The overlay has first claim on a touch; one it takes never reaches the game.
    if (m_overlay && m_overlay->touch(phase, id, p)) return;
    using Kind = eng::EventDispatcher::InputKind;
    Kind kind = phase == TouchPhase::Began ? Kind::TouchBegan : phase == TouchPhase::Moved ? Kind::TouchMoved : Kind::TouchEnded;
    eng::Director::getInstance()->getEventDispatcher()->queueTouch(kind, id, p);
}

void Session::key(const std::string& name) {
    const eng::KeyCode code = deviceKeyForName(name);
    // A name without a phone key is logged and otherwise ignored. It does not fail the script, and
    // the player still spends the key command's one frame.
    if (code == eng::KeyCode::NONE) {
        eng::log("brisko: the phone has no key '%s'; nobody hears it", name.c_str());
        return;
    }
    deviceKey(code, true);
    deviceKey(code, false);
}

void Session::deviceKey(eng::KeyCode code, bool down) {
    // Press and release are offered to the overlay separately, each as its own event.
    if (m_overlay && m_overlay->key(code, down)) return;
    eng::Director::getInstance()->getEventDispatcher()->queueKey(code, down);
}

void Session::javaAnswer(const std::string& classPath, const std::string& method, const std::string& value) {
    m_java->setAnswer(classPath, method, value);
}

void Session::remoteParameter(const std::string& name, const std::string& text) {
    m_java->setRemoteParameter(name, text);
}

bool Session::store(const std::string& type, const std::string& key, const std::string& value, std::string& error) {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    if (key.empty()) {
        error = "the store takes no empty key";
        return false;
    }
    // Any text but "true" stores false. The number conversions do not report bad text: they use
    // its leading number, so "12x" stores 12 as an int and "x" stores 0.
    if (type == "bool") store->setBoolForKey(key, value == "true");
    else if (type == "int") store->setIntegerForKey(key, std::atoi(value.c_str()));
    else if (type == "float") store->setFloatForKey(key, std::strtof(value.c_str(), nullptr));
    else if (type == "double") store->setDoubleForKey(key, std::strtod(value.c_str(), nullptr));
    else if (type == "string") store->setStringForKey(key, value);
    else {
        error = "unknown type " + type;
        return false;
    }
    store->flush();
    return true;
}

bool Session::shot(const std::string& path, std::string& error) {
    eng::Director* director = eng::Director::getInstance();
    if (!director->getRunningScene()) {
        error = "no scene is running";
        return false;
    }
    // One pixel per design point of the visible area, whatever the window.
    const eng::Size visible = director->getVisibleSize();
    // Rounds to the nearest pixel, 640.6 to 641, and keeps at least one, so an empty visible area
    // still gives a surface that can be made.
    const int w = std::max(1, int(visible.width + 0.5f));
    const int h = std::max(1, int(visible.height + 0.5f));
    // The offscreen renderer is kept between shots and made again only when the visible size has
    // changed.
    if (!m_shotRenderer || m_shotRenderer->getWidth() != w || m_shotRenderer->getHeight() != h) {
        m_shotRenderer = eng::SdlOffscreenRenderer::create(w, h);
        if (!m_shotRenderer) {
            error = "cannot make an offscreen surface";
            return false;
        }
    }
    // The scene is drawn once through the offscreen renderer, then the old one is put back; it may
    // be null when the host has set none. This happens before the file is written, so a failed
    // write leaves the Director as it was.
    eng::Renderer* previous = director->getRenderer();
    director->setRenderer(m_shotRenderer.get());
    m_shotRenderer->setViewport(director->getVisibleOrigin(), visible, eng::Size(float(w), float(h)));
    director->drawScene();
    director->setRenderer(previous);
    makeParent(path);
    if (!m_shotRenderer->saveToFile(path, true)) {
        error = "cannot write " + path;
        return false;
    }
    eng::log("brisko: shot %s", path.c_str());
    return true;
}

bool Session::dumpStore(const std::string& path, std::string& error) {
    Json::Value root(Json::objectValue);
    for (const auto& [key, entry] : eng::UserDefault::getInstance()->dump()) root[validUtf8(key)] = toJson(entry);
    Json::StreamWriterBuilder b;
    b["indentation"] = "  ";
    // Writes non-ASCII characters as they are instead of as escapes, which is why keys and texts
    // were made well-formed first. JsonCpp keeps object members sorted by key, so dumps of equal
    // stores have their entries in the same order.
    b["emitUTF8"] = true;
    makeParent(path);
    if (!eng::FileUtils::getInstance()->writeStringToFile(Json::writeString(b, root) + "\n", path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Ends the Director without freeing anything; the host sees it through isEnded(), and shutDown()
// does the rest.
void Session::quit() { eng::Director::getInstance()->end(); }

bool Session::online(const std::string& variant, std::string& error) {
    HelloWorld* menu = runningLayer<HelloWorld>();
    if (!menu) {
        error = "the main menu is not showing";
        return false;
    }
    // The main menu's way into a match: the online variant of the classic
    // or the Survive mode, at the difficulty the menu reserves for it.
    SingletonState::getInstance()->m_curMode = variant == "survive" ? 100002 : 100001;
    // Holds the menu for the length of the call, since going to another scene may release the last
    // other reference while ToGame() is still running. The mode is set before it, so that ToGame()
    // finds it.
    eng::Ref<HelloWorld> keep(menu);
    menu->ToGame(7);
    return true;
}

void Session::openPendingLobby() {
    if (m_pendingOnline.empty()) return;
    HelloWorld* menu = runningLayer<HelloWorld>();
    // Tried again on every frame until the menu is both present and running.
    if (!menu || !menu->isRunning()) return;
    std::string error;
    const std::string variant = m_pendingOnline;
    // Cleared before the attempt, so it is made once. A failure here is only a warning, whereas
    // the same failure from a script command ends the script.
    m_pendingOnline.clear();
    if (!online(variant, error)) eng::logWarning("--online: %s", error.c_str());
}

void Session::notify(const std::string& name, const std::vector<std::pair<std::string, std::string>>& fields) {
    // Without fields the reference stays null and the notification carries no payload. Otherwise
    // each value is passed as text, "5" included, and the dictionary is held until the post
    // returns.
    eng::Ref<eng::DictionaryObject> payload;
    if (!fields.empty()) {
        payload = eng::DictionaryObject::create();
        for (const auto& [key, value] : fields) payload->setValue(key, eng::Value(value));
    }
    eng::NotificationCenter::getInstance()->postNotification(name, payload.get());
}

bool Session::protect(double seconds, std::string& error) {
    BaseGameLayer* run = runningLayer<BaseGameLayer>();
    // A run that is already over counts as none, so the script gets an error instead of a call
    // without effect.
    if (!run || run->m_isGameOver) {
        error = "no run is under way";
        return false;
    }
    run->protectHeroes(static_cast<float>(seconds));
    return true;
}

bool Session::type(const std::string& text, std::string& error) {
    eng::EditBox* box = eng::EditBox::getEditingBox();
    if (!box) {
        error = "no text box is being edited";
        return false;
    }
    // Inserts the text without ending the edit; for scripts, ScriptPlayer sends the return key
    // through typeReturn() one frame later.
    box->insertText(text);
    return true;
}

// The result is dropped: if the box was closed during the frame in between, nothing happens and
// the script goes on.
void Session::typeReturn() { typeKey(TextKey::Return); }

void Session::compose(const std::string& text) {
    // Without a box being edited the composition text is ignored.
    if (eng::EditBox* box = eng::EditBox::getEditingBox()) box->setComposition(text);
}

bool Session::isTyping() const {
    // An overlay on screen hides the box from typing although the box is still being edited.
    // typeKey() asks only for the box, so a caller that cares about the overlay has to check here
    // first.
    return eng::EditBox::getEditingBox() && !(m_overlay && m_overlay->isShowing());
}

// True means the key was passed to the box being edited; with no box, or for TextKey::None, it
// returns false and has done nothing.
bool Session::typeKey(TextKey key) {
    eng::EditBox* box = eng::EditBox::getEditingBox();
    if (!box) return false;
    switch (key) {
    case TextKey::DeleteBackward: box->deleteBackward(); break;
    case TextKey::Return: box->sendReturn(); break;
    case TextKey::EndEditing: box->closeKeyboard(); break;
    case TextKey::None: return false;
    }
    return true;
}

} // namespace host
