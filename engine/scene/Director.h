#pragma once
// Runs the game: owns the running scene and the per-frame services
// (scheduler, actions, events), maps the window onto the design resolution,
// and drives one frame per mainLoop call. The host calls mainLoop with the
// frame time; nothing in here reads a clock.
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();

    // Scenes. runWithScene starts a scene at once when none runs; every
    // other change waits for the end of the current frame.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return m_runningScene; }
    bool hasPendingScene() const { return m_pending != Pending::None; }
    size_t getSceneStackSize() const { return m_sceneStack.size(); }

    // A paused Director still draws but runs no schedules or actions.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // While stopped, frames only drain the engine-thread queue.
    void startAnimation();
    void stopAnimation();
    bool isAnimationRunning() const { return m_animating; }
    // Asks the main loop to end; the scene is shut down at the end of the frame.
    void end();
    bool isEnded() const { return m_endRequested; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }

    // Screen. Fixed height: the design height always fills the window, the
    // design width follows the window's shape.
    void setDesignResolutionSize(float width, float height);
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }
    Size getWinSize() const { return m_winSize; }
    Size getVisibleSize() const { return m_winSize; }
    Vec2 getVisibleOrigin() const { return {0.f, 0.f}; }
    float getContentScale() const { return m_scale; }   // window pixels per design point
    // Window pixel (origin top left, y down) to design point (origin bottom left, y up).
    Vec2 convertFramePointToDesign(const Vec2& pixel) const;
    // And back: design point to window pixel.
    Vec2 convertDesignToFramePoint(const Vec2& design) const;

    Scheduler* getScheduler() const { return m_scheduler; }
    ActionManager* getActionManager() const { return m_actionManager; }
    EventDispatcher* getEventDispatcher() const { return m_eventDispatcher; }
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return m_renderer; }
    void setClearColor(const Color4B& color) { m_clearColor = color; }
    // A node the host draws over whatever scene runs (its own dialogs); it
    // belongs to no scene and takes no part in updates or input.
    void setOverlay(Node* node);
    Node* getOverlay() const { return m_overlay; }

    // Safe from any thread; the function runs on the engine thread at the
    // start of the next frame.
    void runOnEngineThread(std::function<void()> fn);

    // One frame; the order is the one written at the top of mainLoop.
    void mainLoop(float dt);
    // Visits the running scene into the renderer (done by mainLoop).
    void drawScene();
    uint64_t getTotalFrames() const { return m_totalFrames; }
    double getTotalTime() const { return m_totalTime; }
    float getDeltaTime() const { return m_deltaTime; }

    // Back to a fresh engine: no scene, no schedules, actions, listeners or
    // queued work, running and unpaused, 680x1136 frame, no renderer.
    void resetForTests();

private:
    enum class Pending { None, Replace, Push, Pop };

    Director();
    void setPending(Pending what, Scene* scene);
    void applyPendingScene();
    void enterScene(Scene* scene);
    void updateWinSize();
    void drainEngineQueue(bool run);
    void purgeScenes();

    Scene* m_runningScene = nullptr;    // the top of the stack
    std::vector<Ref<Scene>> m_sceneStack;
    Ref<Scene> m_nextScene;
    Pending m_pending = Pending::None;

    Scheduler* m_scheduler;
    ActionManager* m_actionManager;
    EventDispatcher* m_eventDispatcher;
    Renderer* m_renderer = nullptr;
    Color4B m_clearColor = Color4B::BLACK;
    Ref<Node> m_overlay;

    bool m_paused = false;
    bool m_animating = true;
    bool m_endRequested = false;
    bool m_purged = false;
    double m_animationInterval = 1.0 / 60.0;

    Size m_designSize{680.f, 1136.f};
    Size m_frameSize{680.f, 1136.f};
    Size m_winSize{680.f, 1136.f};
    float m_scale = 1.f;

    std::mutex m_queueMutex;
    std::vector<std::function<void()>> m_engineQueue;

    uint64_t m_totalFrames = 0;
    double m_totalTime = 0.0;
    float m_deltaTime = 0.f;
};

} // namespace eng
