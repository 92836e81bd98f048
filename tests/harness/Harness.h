#pragma once
// Boots the engine headless for one test: a fresh Director (no scene,
// schedules, actions, listeners or queued work), a 680x1136 frame, a temp
// asset root and writable directory, a fixed random seed, captured log lines
// and a manual clock that runs whole 1/60 s frames. Input goes in as the
// host would deliver it, in design points (y up).
//
// Other parts of the engine plug in with a HarnessExtension from their own
// file (a recording renderer, a fake Java side): set-ups run after the core
// boot in registration order, tear-downs in reverse before it shuts down.
// One harness lives at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/events/KeyCode.h"

namespace eng {
class Director;
class Node;
class Scene;
} // namespace eng

namespace eng::test {

class Harness;

struct HarnessExtension {
    // Keep the object static in the extension's file; registration happens
    // when it is constructed.
    HarnessExtension(std::string name, std::function<void(Harness&)> setUp,
                     std::function<void(Harness&)> tearDown = {});
};

class Harness {
public:
    static constexpr float kFrameTime = 1.f / 60.f;
    static constexpr uint32_t kRandomSeed = 20260101u;
    static constexpr float kFrameWidth = 680.f;
    static constexpr float kFrameHeight = 1136.f;

    Harness();
    virtual ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // The live harness, or null.
    static Harness* current();

    Director* director() const;
    const std::string& assetRoot() const { return m_assetRoot; }
    const std::string& writablePath() const { return m_writablePath; }
    // Writes a file under the temp asset root (folders are created).
    bool writeAsset(const std::string& relativePath, const std::string& data) const;

    // Starts the scene; a running one is replaced and one frame runs.
    void runScene(Scene* scene);
    Scene* runningScene() const;

    // The clock: one frame of 1/60 s, n frames, or the nearest whole number
    // of frames for a duration.
    void frame();
    void frames(int count);
    void advance(double seconds);
    static int framesFor(double seconds);

    // Gestures run frames so that what they trigger settles:
    // tap = down, frame, up, frame; drag = down, frame, one move per frame
    // spread over the duration, up, frame; key = press, release, frame.
    void tap(float x, float y);
    void tap(const Vec2& p) { tap(p.x, p.y); }
    void drag(float x1, float y1, float x2, float y2, double seconds);
    void key(KeyCode code);
    // Raw input, delivered at once, no frame.
    void touchDown(int id, float x, float y);
    void touchMove(int id, float x, float y);
    void touchUp(int id, float x, float y);
    void touchCancel(int id, float x, float y);
    void keyDown(KeyCode code);
    void keyUp(KeyCode code);

    // Depth first from the running scene (the scene included); null when absent.
    Node* findByTag(int tag) const;
    Node* findByName(const std::string& name) const;
    static Node* findByTag(Node* root, int tag);
    static Node* findByName(Node* root, const std::string& name);

    // Every engine log line since the harness started, as "LEVEL: text".
    std::vector<std::string> logLines() const;
    bool logContains(const std::string& text) const;
    void clearLog();

    // Storage for extensions' per-test state.
    template <class T>
    T* extra(const std::string& name) const {
        auto it = m_extras.find(name);
        return it == m_extras.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    T* setExtra(const std::string& name, std::shared_ptr<T> value) {
        T* raw = value.get();
        m_extras[name] = std::move(value);
        return raw;
    }

private:
    std::string m_root;
    std::string m_assetRoot;
    std::string m_writablePath;
    std::unordered_map<std::string, std::shared_ptr<void>> m_extras;
    mutable std::mutex m_logMutex;
    std::vector<std::string> m_log;
    bool m_echoLog = false;
    size_t m_extensionsUp = 0;
};

} // namespace eng::test
