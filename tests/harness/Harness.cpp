/*
 * Boots the engine's shared singletons into a known state for one test and puts them back
 * afterwards. The constructor redirects the log, creates a temp directory, resets the director and
 * notifications, then runs the registered extensions; the destructor undoes this with the
 * extensions first and the log sink last. In between, a test feeds touches and keys straight to
 * the event dispatcher and moves time on by running the director's main loop with a fixed step, so
 * nothing depends on the real clock. The log has its own mutex.
 */
#include "tests/harness/Harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/ReleasePool.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace eng::test {

namespace {

// Either function may be empty; both are tested before they are called.
struct Extension {
    std::string name;
    std::function<void(Harness&)> setUp;
    std::function<void(Harness&)> tearDown;
};

std::vector<Extension>& extensions() {
    // A local static is built on first use. Extensions register from static objects in other
    // source files, whose construction order is not fixed, so a plain global might not exist yet.
    static std::vector<Extension> list;
    return list;
}

// Set for as long as a harness lives; it backs current() and the check for a second one.
Harness* g_current = nullptr;
LogSink g_previousSink;

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARNING";
    case LogLevel::Error: return "ERROR";
    }
    // Reached only by a value outside the four listed levels.
    return "INFO";
}

std::string makeTempRoot() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset and falls back to /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/brisko-test-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place, so it needs a writable buffer with its own terminator.
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        std::fprintf(stderr, "Harness: cannot create a temp directory under %s\n", pattern.c_str());
        std::abort();
    }
    // The closing slash lets the constructor append "assets/" and "writable/" directly.
    return std::string(buf.data()) + "/";
}

} // namespace

HarnessExtension::HarnessExtension(std::string name, std::function<void(Harness&)> setUp,
                                   std::function<void(Harness&)> tearDown) {
    extensions().push_back({std::move(name), std::move(setUp), std::move(tearDown)});
}

Harness::Harness() {
    // Two harnesses would reset the same singletons under each other, so the process stops here.
    if (g_current) {
        std::fprintf(stderr, "Harness: only one harness may live at a time\n");
        std::abort();
    }
    g_current = this;
    const char* echo = std::getenv("BRISKO_TEST_LOG");
    // Echo stays off when the variable is unset, empty or begins with 0.
    m_echoLog = echo && *echo && *echo != '0';
    // Installed before the rest of the boot, so its log lines are kept as well. The sink captures
    // this harness, which is why the destructor has to put the previous one back.
    g_previousSink = setLogSink([this](LogLevel level, const std::string& text) {
        std::string line = std::string(levelName(level)) + ": " + text;
        if (m_echoLog) std::fprintf(stderr, "%s\n", line.c_str());
        // The lock covers just the append, since lines may arrive from other threads.
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_log.push_back(std::move(line));
    });

    m_root = makeTempRoot();
    m_assetRoot = m_root + "assets/";
    m_writablePath = m_root + "writable/";
    std::filesystem::create_directories(m_assetRoot);
    std::filesystem::create_directories(m_writablePath);
    FileUtils* files = FileUtils::getInstance();
    files->setAssetRoot(m_assetRoot);
    files->setSearchPaths({});
    files->setWritablePath(m_writablePath);

    // The same seed for each harness makes random choices repeat from run to run.
    Random::shared().seed(kRandomSeed);
    Director* d = Director::getInstance();
    d->resetForTests();
    d->setDesignResolutionSize(680.f, 1136.f);
    d->setFrameSize(kFrameWidth, kFrameHeight);
    NotificationCenter::getInstance()->clear();

    for (auto& ext : extensions()) {
        if (ext.setUp) ext.setUp(*this);
        // Counts extensions without a set-up too, so the number matches positions in the list. One
        // registered later is not torn down by this harness.
        ++m_extensionsUp;
    }
}

Harness::~Harness() {
    auto& list = extensions();
    // Counting down from the size and using i - 1 keeps the unsigned index from wrapping: three
    // extensions are visited as 2, 1, 0.
    for (size_t i = m_extensionsUp; i > 0; --i)
        if (list[i - 1].tearDown) list[i - 1].tearDown(*this);
    // The order matters: scenes and observers go first, then the pool releases what it still
    // holds, and the extensions' extras are dropped only after that.
    Director::getInstance()->resetForTests();
    NotificationCenter::getInstance()->clear();
    ReleasePool::getInstance()->drain();
    m_extras.clear();
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths({});
    files->setAssetRoot("./");
    files->setWritablePath("");
    std::error_code ec;
    // The error_code form does not throw on a file that cannot be removed; an exception leaving a
    // destructor would end the process.
    std::filesystem::remove_all(m_root, ec);
    // Restored late, so messages logged during the shutdown still reach this harness's log.
    setLogSink(std::move(g_previousSink));
    g_current = nullptr;
}

Harness* Harness::current() { return g_current; }

Director* Harness::director() const { return Director::getInstance(); }

// An absolute path would replace the asset root when joined, so the path must be relative. A
// folder that cannot be created shows up as a stream that fails to open, and the result is false.
bool Harness::writeAsset(const std::string& relativePath, const std::string& data) const {
    std::filesystem::path path = std::filesystem::path(m_assetRoot) / relativePath;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

void Harness::runScene(Scene* scene) {
    Director* d = director();
    // Starting the first scene runs no frame; a caller that needs one has to run it.
    if (!d->getRunningScene()) {
        d->runWithScene(scene);
    } else {
        d->replaceScene(scene);
        frame();
    }
}

Scene* Harness::runningScene() const { return director()->getRunningScene(); }

void Harness::frame() { director()->mainLoop(kFrameTime); }

void Harness::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

int Harness::framesFor(double seconds) {
    // Written as a negation so that NaN gives 0 as well as zero and negative durations.
    if (!(seconds > 0.0)) return 0;
    // Rounding matters because the float step is slightly more than 1/60: 0.6 s divides to just
    // under 36, which truncation would turn into 35.
    return static_cast<int>(std::llround(seconds / static_cast<double>(kFrameTime)));
}

void Harness::advance(double seconds) { frames(framesFor(seconds)); }

void Harness::tap(float x, float y) {
    touchDown(0, x, y);
    frame();
    touchUp(0, x, y);
    frame();
}

void Harness::drag(float x1, float y1, float x2, float y2, double seconds) {
    // At least one move is sent, so a drag of zero duration still reaches its end point.
    int steps = std::max(1, framesFor(seconds));
    touchDown(0, x1, y1);
    frame();
    for (int i = 1; i <= steps; ++i) {
        // t ends at exactly 1. A drag from x 100 to 400 over 0.05 s has three steps and moves to
        // about 200, 300 and 400, taking five frames with those for down and up.
        float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(0, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        frame();
    }
    touchUp(0, x2, y2);
    frame();
}

void Harness::key(KeyCode code) {
    // No frame runs between press and release, so per-frame code never sees the key held.
    keyDown(code);
    keyUp(code);
    frame();
}

void Harness::touchDown(int id, float x, float y) { director()->getEventDispatcher()->dispatchTouchBegan(id, {x, y}); }
void Harness::touchMove(int id, float x, float y) { director()->getEventDispatcher()->dispatchTouchMoved(id, {x, y}); }
void Harness::touchUp(int id, float x, float y) { director()->getEventDispatcher()->dispatchTouchEnded(id, {x, y}); }
void Harness::touchCancel(int id, float x, float y) {
    director()->getEventDispatcher()->dispatchTouchCancelled(id, {x, y});
}
void Harness::keyDown(KeyCode code) { director()->getEventDispatcher()->dispatchKey(code, true); }
void Harness::keyUp(KeyCode code) { director()->getEventDispatcher()->dispatchKey(code, false); }

// The root is tested before its children, and each child's subtree is finished before the next, so
// the first match in that order wins. A null root gives null, which also covers the search with no
// running scene.
Node* Harness::findByTag(Node* root, int tag) {
    if (!root) return nullptr;
    if (root->getTag() == tag) return root;
    for (const auto& child : root->getChildren())
        if (Node* found = findByTag(child, tag)) return found;
    return nullptr;
}

Node* Harness::findByName(Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (const auto& child : root->getChildren())
        if (Node* found = findByName(child, name)) return found;
    return nullptr;
}

Node* Harness::findByTag(int tag) const { return findByTag(runningScene(), tag); }
Node* Harness::findByName(const std::string& name) const { return findByName(runningScene(), name); }

std::vector<std::string> Harness::logLines() const {
    // Copies under the lock, so a line logged meanwhile cannot disturb the caller's loop.
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_log;
}

// Looks within single lines including their level prefix, so "ERROR: " finds any error; text
// spread over two entries does not match.
bool Harness::logContains(const std::string& text) const {
    std::lock_guard<std::mutex> lock(m_logMutex);
    for (const auto& line : m_log)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Later searches then see only lines logged after this point.
void Harness::clearLog() {
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_log.clear();
}

} // namespace eng::test
