/*
 * Drives the Director frame by frame through a Harness and checks the order of work inside a
 * frame: the engine-thread queue, schedules, the scene swap, then deferred release. Scenes that
 * write to a shared journal make that order visible, and a counting renderer shows which frames
 * were drawn. Requests such as replaceScene, popScene and end take effect when the next frame
 * runs, so the tests call frame() before they look at the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/ReleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/harness/Harness.h"

using eng::Director;
using eng::Node;
using eng::Ref;
using eng::Scene;
using eng::Size;
using eng::Vec2;
using eng::test::Harness;

namespace {

// A scene that writes its life into a shared journal.
struct JournalScene : Scene {
    // Not owned. The destructor writes to it too, so the journal has to be declared before
    // whatever holds the scene.
    std::vector<std::string>* journal = nullptr;
    std::string name;
    static JournalScene* create(std::vector<std::string>* journal, std::string name) {
        // The callback fills in the journal and name before init(), so they are set by the time
        // any life-cycle method runs.
        return eng::makeObject<JournalScene>([&](JournalScene* s) {
            s->journal = journal;
            s->name = std::move(name);
            return s->init();
        });
    }
    ~JournalScene() override { journal->push_back("released " + name); }
    void onEnter() override {
        // The base class runs first here and in the two methods below, so an entry means that step
        // is already done for the scene.
        Scene::onEnter();
        journal->push_back("enter " + name);
    }
    void onExit() override {
        Scene::onExit();
        journal->push_back("exit " + name);
    }
    void cleanup() override {
        Scene::cleanup();
        journal->push_back("cleanup " + name);
    }
};

// Counts frames by their beginFrame calls and ignores what is drawn in them.
struct CountingRenderer : eng::Renderer {
    int frames = 0;
    void beginFrame(const eng::Color4B&) override { ++frames; }
    void submit(const eng::DrawCommand&) override {}
    void endFrame() override {}
};

TEST(DirectorTest, FrameRunsQueueThenSchedulesThenSceneSwapThenRelease) {
    std::vector<std::string> journal;   // outlives the harness, which releases the last scene
    Harness h;
    h.runScene(JournalScene::create(&journal, "old"));
    Node* ticker = Node::create();
    h.runningScene()->addChild(ticker);
    ticker->schedule([&](float) { journal.push_back("tick"); }, "tick");
    h.frame();
    // Drops "enter old" and the first tick, leaving just the frame under test.
    journal.clear();

    h.director()->replaceScene(JournalScene::create(&journal, "new"));
    h.director()->runOnEngineThread([&] {
        // Reads the scene's name when it runs, not when it is queued, which shows that the old
        // scene is still current at that point.
        journal.push_back("queued on " + static_cast<JournalScene*>(h.runningScene())->name);
    });
    EXPECT_EQ(static_cast<JournalScene*>(h.runningScene())->name, "old");   // not before the frame ends
    h.frame();
    // The old scene exits and is cleaned up before the new one enters, but its memory goes last,
    // in the release step.
    EXPECT_EQ(journal, (std::vector<std::string>{"queued on old", "tick", "exit old", "cleanup old", "enter new",
                                                 "released old"}));
    EXPECT_EQ(static_cast<JournalScene*>(h.runningScene())->name, "new");
}

TEST(DirectorTest, LastReplacementOfAFrameWins) {
    std::vector<std::string> journal;   // outlives the harness, which releases the last scene
    Harness h;
    h.runScene(JournalScene::create(&journal, "a"));
    h.director()->replaceScene(JournalScene::create(&journal, "b"));
    h.director()->replaceScene(JournalScene::create(&journal, "c"));
    h.frame();
    EXPECT_EQ(static_cast<JournalScene*>(h.runningScene())->name, "c");
    // b never entered and is gone with the frame.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "enter b"), 0);
    // Replaced before the swap, b is still released exactly once, so a dropped request doesn't
    // leak its scene.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "released b"), 1);
}

TEST(DirectorTest, DeferredReleaseKeepsOnlyWhatIsHeld) {
    Harness h;
    h.runScene(Scene::create());
    // Reports its own destruction through a counter that lives outside it.
    struct Probe : Node {
        int* deaths;
        ~Probe() override { ++*deaths; }
    };
    int deaths = 0;
    // The counter is set before init(), as the destructor writes through that pointer.
    auto make = [&] { return eng::makeObject<Probe>([&](Probe* p) { p->deaths = &deaths; return p->init(); }); };
    make();                                    // nobody holds it
    Ref<Node> held = make();                   // a handle
    h.runningScene()->addChild(make());        // a parent
    h.frame();
    // Only the object with neither a handle nor a parent is gone.
    EXPECT_EQ(deaths, 1);
    // The pool's own reference has been given up, so the one left belongs to the handle.
    EXPECT_EQ(held->getReferenceCount(), 1u);
    EXPECT_EQ(eng::ReleasePool::getInstance()->size(), 0u);
    h.runningScene()->removeAllChildren();
    EXPECT_EQ(deaths, 1);   // removed children live to the end of the frame
    h.frame();
    // The removed child makes two; the third object lives on through its handle.
    EXPECT_EQ(deaths, 2);
}

TEST(DirectorTest, VisibleAreaFollowsTheWindowShapeAtFixedHeight) {
    struct Case {
        float w, h;
        float visibleWidth;
    };
    // Height is fixed at 1136 and width follows the window's shape: 1136 * 1080 / 1920 = 639, and
    // 1136 * 1536 / 2048 = 852.
    const Case cases[] = {{680, 1136, 680}, {1080, 1920, 639}, {1536, 2048, 852}};
    for (const auto& c : cases) {
        // A new harness for each shape, so no case starts from the frame size of the last.
        Harness h;
        Director* d = h.director();
        d->setFrameSize(c.w, c.h);
        EXPECT_NEAR(d->getVisibleSize().width, c.visibleWidth, 1e-3) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(d->getVisibleSize().height, 1136.f);
        EXPECT_EQ(d->getVisibleOrigin(), Vec2(0, 0));
        EXPECT_EQ(d->getWinSize(), d->getVisibleSize());
        // The window's bottom-right pixel is the visible area's right edge at y 0.
        Vec2 p = d->convertFramePointToDesign({c.w, c.h});
        EXPECT_NEAR(p.x, c.visibleWidth, 1e-2);
        EXPECT_NEAR(p.y, 0.f, 1e-2);
        // Window points count y downwards and design points upwards, so the top-left pixel lands
        // at the full height.
        EXPECT_TRUE(d->convertFramePointToDesign({0, 0}).fuzzyEquals({0, 1136}, 1e-3f));
        // A scene made now covers the visible area.
        EXPECT_EQ(Scene::create()->getContentSize(), d->getVisibleSize());
    }
}

TEST(DirectorTest, PausedDirectorDrawsButRunsNoSchedules) {
    Harness h;
    CountingRenderer renderer;
    h.director()->setRenderer(&renderer);
    h.runScene(Scene::create());
    int ticks = 0;
    h.runningScene()->schedule([&](float) { ++ticks; }, "t");
    h.director()->pause();
    h.frames(3);
    EXPECT_EQ(ticks, 0);
    // Pausing stops the schedules but not the drawing: three frames, three draws.
    EXPECT_EQ(renderer.frames, 3);
    h.director()->resume();
    h.frame();
    EXPECT_EQ(ticks, 1);

    // A stopped animation runs nothing at all but the engine-thread queue.
    h.director()->stopAnimation();
    bool ran = false;
    h.director()->runOnEngineThread([&] { ran = true; });
    h.frames(2);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ticks, 1);
    // Three paused frames and one after resume make four; the two stopped frames added none.
    EXPECT_EQ(renderer.frames, 4);
    h.director()->startAnimation();
    h.frame();
    EXPECT_EQ(ticks, 2);
}

TEST(DirectorTest, EngineThreadQueueTakesWorkFromOtherThreads) {
    Harness h;
    // A plain int is enough: the threads only queue the increments, and frame() runs them here.
    int total = 0;   // touched only on the engine thread
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) h.director()->runOnEngineThread([&] { ++total; });
        });
    // All work has to be queued before the frame that counts it; 4 threads with 250 calls each
    // give 1000.
    for (auto& t : threads) t.join();
    h.frame();
    EXPECT_EQ(total, 1000);
    // Work queued by queued work waits for the next frame.
    h.director()->runOnEngineThread([&] { h.director()->runOnEngineThread([&] { total = -1; }); });
    // Runs the outer call only, which queues the inner one, so total stays as it was for one more
    // frame.
    h.frame();
    EXPECT_EQ(total, 1000);
    h.frame();
    EXPECT_EQ(total, -1);
}

TEST(DirectorTest, EndShutsTheSceneDownAtTheEndOfTheFrame) {
    std::vector<std::string> journal;   // outlives the harness, which releases the last scene
    Harness h;
    h.runScene(JournalScene::create(&journal, "menu"));
    journal.clear();
    h.director()->end();
    // The flag is set at once, while the scene itself stays until the frame runs.
    EXPECT_TRUE(h.director()->isEnded());
    h.frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit menu", "cleanup menu", "released menu"}));
    EXPECT_EQ(h.runningScene(), nullptr);
}

TEST(DirectorTest, PushedSceneReturnsOnPop) {
    std::vector<std::string> journal;   // outlives the harness, which releases the last scene
    Harness h;
    h.runScene(JournalScene::create(&journal, "base"));
    h.director()->pushScene(JournalScene::create(&journal, "top"));
    h.frame();
    EXPECT_EQ(static_cast<JournalScene*>(h.runningScene())->name, "top");
    h.director()->popScene();
    h.frame();
    EXPECT_EQ(static_cast<JournalScene*>(h.runningScene())->name, "base");
    // The covered scene exits without a cleanup, which lets it enter again later; the popped one
    // gets both, and is released after base is back.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter base", "exit base", "enter top", "exit top", "cleanup top",
                                                 "enter base", "released top"}));
}

} // namespace
