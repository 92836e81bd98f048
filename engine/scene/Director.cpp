/*
 * Keeps the stack of scenes and the per-frame services, and steps them once per mainLoop call.
 * Scene changes are noted by setPending and carried out by applyPendingScene after input, updates
 * and actions, not from inside the callback that asked for them. Work from other threads comes in
 * through a queue guarded by a mutex. updateWinSize derives the scale that both point conversions
 * use and passes the sizes to the renderer. Ending is a request as well: end sets a flag, and
 * mainLoop shuts the scenes down.
 */
#include "engine/scene/Director.h"

#include "engine/platform/Device.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace eng {

Director* Director::getInstance() {
    // Never destroyed: nodes that die during static destruction still reach it.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : m_scheduler(new Scheduler()),
      m_actionManager(new ActionManager()),
      m_eventDispatcher(new EventDispatcher()) {
    updateWinSize();
}

// ---- scenes ----------------------------------------------------------------

void Director::enterScene(Scene* scene) {
    scene->onEnter();
    // onEnter runs scene code, so the second notice goes out only if this scene is still the
    // running one.
    if (m_runningScene == scene) scene->onEnterTransitionDidFinish();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logError("Director::runWithScene: null scene");
        return;
    }
    if (m_runningScene) {
        logWarning("Director::runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    // The stack entry is what keeps the scene alive; m_runningScene is a plain pointer to it and
    // has to be set before enterScene compares against it.
    m_sceneStack.emplace_back(scene);
    m_runningScene = scene;
    // If the end was already requested, this lets mainLoop shut down the newly started scene too.
    m_purged = false;
    enterScene(scene);
}

// There is a single slot, so the last request of a frame wins: replaceScene followed by popScene
// leaves just the pop.
void Director::setPending(Pending what, Scene* scene) {
    m_nextScene = scene;
    m_pending = what;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logError("Director::replaceScene: null scene");
        return;
    }
    setPending(Pending::Replace, scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        logError("Director::pushScene: null scene");
        return;
    }
    setPending(Pending::Push, scene);
}

void Director::popScene() {
    // Looks at the stack as it stands now; a push that is still pending does not count.
    if (m_sceneStack.size() <= 1) {
        logWarning("Director::popScene: no scene below the running one; ending");
        end();
        return;
    }
    setPending(Pending::Pop, nullptr);
}

void Director::applyPendingScene() {
    if (m_pending == Pending::None) return;
    Pending what = m_pending;
    Ref<Scene> next = std::move(m_nextScene);
    // Cleared before any scene callback runs, so a change requested from onExit or onEnter is kept
    // for the next frame.
    m_pending = Pending::None;
    // The outgoing scene stays alive until the deferred release of this frame.
    Ref<Scene> old = m_runningScene;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        // A scene that is pushed over stays on the stack and will be entered again, so it is not
        // cleaned up.
        if (what != Pending::Push) old->cleanup();
    }
    switch (what) {
    case Pending::Replace:
        if (m_sceneStack.empty()) m_sceneStack.push_back(next);
        else m_sceneStack.back() = next;
        break;
    case Pending::Push: m_sceneStack.push_back(next); break;
    case Pending::Pop:
        if (!m_sceneStack.empty()) m_sceneStack.pop_back();
        break;
    case Pending::None: break;
    }
    if (old) {
        // autorelease gives up one reference later, so one is taken first to keep the count
        // balanced.
        old->retain();
        old->autorelease();
    }
    m_runningScene = m_sceneStack.empty() ? nullptr : m_sceneStack.back().get();
    if (m_runningScene) enterScene(m_runningScene);
}

// Only the running scene gets the exit calls, since those below it exited when they were pushed
// over. Cleanup then goes through the whole stack from the top down.
void Director::purgeScenes() {
    m_nextScene.reset();
    m_pending = Pending::None;
    if (m_runningScene) {
        Ref<Scene> running = m_runningScene;
        running->onExitTransitionDidStart();
        running->onExit();
    }
    while (!m_sceneStack.empty()) {
        Ref<Scene> scene = m_sceneStack.back();
        m_sceneStack.pop_back();
        scene->cleanup();
        scene->retain();
        scene->autorelease();
    }
    m_runningScene = nullptr;
}

// ---- state -----------------------------------------------------------------

void Director::pause() { m_paused = true; }
void Director::resume() { m_paused = false; }
void Director::startAnimation() { m_animating = true; }
void Director::stopAnimation() { m_animating = false; }
void Director::end() { m_endRequested = true; }

void Director::setAnimationInterval(double seconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        logWarning("Director::setAnimationInterval: %g is not a frame time; keeping %g", seconds,
                   m_animationInterval);
        return;
    }
    m_animationInterval = seconds;
}

// ---- screen ----------------------------------------------------------------

void Director::setDesignResolutionSize(float width, float height) {
    if (!(width > 0.f) || !(height > 0.f)) {
        logWarning("Director::setDesignResolutionSize: %gx%g ignored", width, height);
        return;
    }
    m_designSize = {width, height};
    updateWinSize();
}

void Director::setFrameSize(float width, float height) {
    if (!(width > 0.f) || !(height > 0.f)) {
        logWarning("Director::setFrameSize: %gx%g ignored", width, height);
        return;
    }
    m_frameSize = {width, height};
    updateWinSize();
}

void Director::updateWinSize() {
    // Only the design height sets the scale. With a 680x1136 design and a 1080x2272 window the
    // scale is 2 and the visible size becomes 540x1136.
    m_scale = m_frameSize.height / m_designSize.height;
    m_winSize = {m_frameSize.width / m_scale, m_designSize.height};
    if (m_renderer) m_renderer->setViewport(getVisibleOrigin(), getVisibleSize(), m_frameSize);
}

Vec2 Director::convertFramePointToDesign(const Vec2& pixel) const {
    // At scale 2 and a height of 1136, pixel (100, 272) becomes (50, 1136 - 136) = (50, 1000).
    // convertDesignToFramePoint must stay the exact inverse.
    return {pixel.x / m_scale + getVisibleOrigin().x, m_winSize.height - pixel.y / m_scale + getVisibleOrigin().y};
}

Vec2 Director::convertDesignToFramePoint(const Vec2& design) const {
    return {(design.x - getVisibleOrigin().x) * m_scale, (m_winSize.height - (design.y - getVisibleOrigin().y)) * m_scale};
}

void Director::setRenderer(Renderer* renderer) {
    m_renderer = renderer;
    // A renderer set late has missed earlier size changes, so it gets the current viewport at
    // once.
    if (m_renderer) m_renderer->setViewport(getVisibleOrigin(), getVisibleSize(), m_frameSize);
}

void Director::setOverlay(Node* node) { m_overlay = node; }

// ---- frames ----------------------------------------------------------------

void Director::runOnEngineThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_engineQueue.push_back(std::move(fn));
}

void Director::drainEngineQueue(bool run) {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Swapped out under the lock and run after it is released; a function that calls
        // runOnEngineThread would otherwise block on the mutex its own thread holds.
        work.swap(m_engineQueue);
    }
    // Functions queued by these functions wait for the next frame.
    if (run)
        for (auto& fn : work) fn();
}

// A negative, NaN or infinite dt counts as 0, so such a frame still runs its steps without moving
// time.
void Director::mainLoop(float dt) {
    // One frame, in this order:
    //   1. functions handed over from other threads
    //   2. input queued since the last frame
    //   3. scheduler: per-node updates, then timers   (not while paused)
    //   4. actions                                      (not while paused)
    //   5. the pending scene change
    //   6. deferred release of everything nobody kept
    //   7. drawing, when there is a renderer
    if (!(dt >= 0.f) || !std::isfinite(dt)) dt = 0.f;
    // A pinned clock (tests, scripted runs) moves on with the frames, paused or not,
    // as the wall clock would.
    Device::advanceClock(dt);
    drainEngineQueue(true);
    if (m_endRequested) {
        // The scenes are shut down once; later calls still run queued functions and drain the
        // pool.
        if (!m_purged) {
            purgeScenes();
            m_purged = true;
        }
        ReleasePool::getInstance()->drain();
        return;
    }
    // Input and a pending scene change stay queued while stopped, and the frame count stands
    // still.
    if (!m_animating) return;
    m_deltaTime = dt;
    m_eventDispatcher->flushQueuedInput();
    if (!m_paused) {
        m_scheduler->update(dt);
        m_actionManager->update(dt);
    }
    applyPendingScene();
    // Catches an end requested during this frame, so the drain below can already release the
    // scenes.
    if (m_endRequested) {
        purgeScenes();
        m_purged = true;
    }
    // Has to follow the scene change, which hands the outgoing scene to this pool.
    ReleasePool::getInstance()->drain();
    if (m_renderer && m_runningScene) drawScene();
    ++m_totalFrames;
    m_totalTime += dt;
}

void Director::drawScene() {
    if (!m_renderer) return;
    m_renderer->beginFrame(m_clearColor);
    if (m_runningScene) m_runningScene->visit(*m_renderer, AffineTransform::identity());
    // Visited after the scene so that it is drawn on top.
    if (m_overlay) m_overlay->visit(*m_renderer, AffineTransform::identity());
    m_renderer->endFrame();
}

void Director::resetForTests() {
    // Scenes go first, so whatever their exit callbacks schedule, register or queue is wiped by
    // the calls that follow.
    purgeScenes();
    drainEngineQueue(false);
    m_scheduler->unscheduleAll();
    m_actionManager->removeAllActions();
    m_eventDispatcher->removeAllEventListeners();
    m_eventDispatcher->setEnabled(true);
    ReleasePool::getInstance()->drain();
    m_renderer = nullptr;
    m_overlay = nullptr;
    m_clearColor = Color4B::BLACK;
    m_paused = false;
    m_animating = true;
    m_endRequested = false;
    m_purged = false;
    m_animationInterval = 1.0 / 60.0;
    m_designSize = {680.f, 1136.f};
    m_frameSize = {680.f, 1136.f};
    // Runs after the renderer is cleared, so the old one gets no further viewport call.
    updateWinSize();
    m_totalFrames = 0;
    m_totalTime = 0.0;
    m_deltaTime = 0.f;
}

} // namespace eng
