/*
 * Calls the native functions that Java uses, mostly from a separate Java thread, and checks what
 * reaches the engine. Calls that change something are queued and take effect on the engine thread
 * once frames run, some after a delay, while reads return their answer directly on the calling
 * thread. The tests therefore start the call, join the Java thread, check that nothing has
 * happened yet and then run frames.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/game/platform/PlatformFixture.h"

namespace {

// Records the notifications a test watches, with the frame and thread they came on.
struct Watcher {
    // Both lists grow together, so the same index describes one notification in each.
    std::vector<std::string> names;
    std::vector<std::thread::id> threads;

    // The observer holds `this`, so a Watcher must stay at one address while it is registered.
    void watch(const std::string& name) {
        eng::NotificationCenter::getInstance()->addObserver(this, name, [this, name](eng::Object*) {
            names.push_back(name);
            threads.push_back(std::this_thread::get_id());
        });
    }
    // Removes the callbacks that point to this object before it goes away.
    ~Watcher() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }
};

} // namespace

// Adds a running scene and a watcher to the platform fixture. The base SetUp has to come first, as
// it creates the harness that runs the scene.
class NativeEntryPoints : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        harness().runScene(eng::Scene::create());
        watcher.watch("NOTIFICATION_VIDEO_COMPLETED");
        watcher.watch("NOTIFICATION_VIDEO_CLOSE");
        watcher.watch("SHARE_REWARD_CALLBACK_NOTIFICATION");
    }
    Watcher watcher;
};

TEST_F(NativeEntryPoints, VideoClosedFromAJavaThreadPostsOnTheEngineThreadAfterTheDelay) {
    // Joining right after the start makes sure the call has been queued completely before the
    // first check.
    java->runOnJavaThread([] { natives::nativeVideoClosed(true); });
    java->joinJavaThreads();
    EXPECT_TRUE(watcher.names.empty());   // nothing before a frame runs

    // 0.2 s at 60 frames a second: the twelfth frame from the one that took the call.
    int frames = 0;
    // The limit of 30 ends the loop if the notification never comes.
    while (watcher.names.empty() && frames < 30) {
        harness().frame();
        ++frames;
    }
    EXPECT_EQ(frames, 12);
    // The order counts: completed comes before close. It stops the test on a mismatch because the
    // next line reads the first thread entry.
    ASSERT_EQ(watcher.names,
              (std::vector<std::string>{"NOTIFICATION_VIDEO_COMPLETED", "NOTIFICATION_VIDEO_CLOSE"}));
    EXPECT_EQ(watcher.threads[0], std::this_thread::get_id());
    EXPECT_TRUE(harness().logContains("-----------------nativeVideoCompleted: true"));

    watcher.names.clear();
    java->runOnJavaThread([] { natives::nativeVideoClosed(false); });
    java->joinJavaThreads();
    // 0.3 s is past the 0.2 s delay. A video closed with false posts only the close notification,
    // without the completed one.
    harness().advance(0.3);
    EXPECT_EQ(watcher.names, (std::vector<std::string>{"NOTIFICATION_VIDEO_CLOSE"}));
}

TEST_F(NativeEntryPoints, ShareSuccessPostsAfterTheDelay) {
    java->runOnJavaThread([] { natives::nativeShareSuccessNotification(); });
    java->joinJavaThreads();
    harness().advance(0.1);
    EXPECT_TRUE(watcher.names.empty());
    // 0.1 s was too early; together the two steps make 0.25 s.
    harness().advance(0.15);
    EXPECT_EQ(watcher.names, (std::vector<std::string>{"SHARE_REWARD_CALLBACK_NOTIFICATION"}));
}

TEST_F(NativeEntryPoints, WithoutARunningSceneTheCallBackStillArrives) {
    // Drops the scene that SetUp started. With no scene to wait on, both notifications come in the
    // first frame instead of the twelfth.
    harness().director()->resetForTests();
    natives::nativeVideoClosed(true);
    harness().frame();
    EXPECT_EQ(watcher.names.size(), 2u);
}

TEST_F(NativeEntryPoints, DownloadProgressArrivesOnTheEngineThreadInOrder) {
    std::vector<std::string> seen;
    std::thread::id engineThread = std::this_thread::get_id();
    bool onEngineThread = true;
    NativeHooks hooks;
    hooks.setDownloadInfo = [&](int progress, int state, const std::string& name) {
        seen.push_back(name + ":" + std::to_string(progress) + "/" + std::to_string(state));
        // Once false it stays false, so a single call on another thread is enough to fail the
        // test.
        onEngineThread = onEngineThread && std::this_thread::get_id() == engineThread;
    };
    NativeHooks::install(hooks);
    java->runOnJavaThread([] {
        natives::nativeUpdateProgress(10, 1, "com.tovak.g");
        natives::nativeUpdateProgress(55, 1, "com.tovak.g");
        // A null name must arrive as an empty text, hence ":100/2" below.
        natives::nativeUpdateProgress(100, 2, nullptr);
    });
    java->joinJavaThreads();
    EXPECT_TRUE(seen.empty());
    // One frame delivers all three queued calls.
    harness().frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"com.tovak.g:10/1", "com.tovak.g:55/1", ":100/2"}));
    EXPECT_TRUE(onEngineThread);
}

TEST_F(NativeEntryPoints, ReadsAnswerAtOnceAndFollowTheStore) {
    auto* store = eng::UserDefault::getInstance();
    EXPECT_FALSE(natives::nativeIsShowAiPaiVideoBar());
    store->setBoolForKey("IS_VideoShowBar", true);
    // The Java thread writes these and the string; they are read only after the join.
    std::atomic<bool> bar{false}, aiPai{false};
    std::string path;
    java->runOnJavaThread([&] {
        bar = natives::nativeIsShowAiPaiVideoBar();
        aiPai = natives::nativeIsUseAiPai();
        path = natives::nativeGetWritablePath();
    });
    java->joinJavaThreads();
    EXPECT_TRUE(bar);
    EXPECT_TRUE(aiPai);
    EXPECT_EQ(path, harness().writablePath());

    ownVersionCode(4);
    EXPECT_FALSE(natives::isNativeAdEnable());
    // The switch was already worked out with the own code 4, so a new instance is needed to read
    // it again.
    UmengConfigMgr::resetInstance();
    java->forgetAll();   // no version code: the remote 0 is greater
    EXPECT_TRUE(natives::isNativeAdEnable());
}

TEST_F(NativeEntryPoints, NextAdNativesLogAndExitEndsTheLoop) {
    java->runOnJavaThread([] {
        natives::nativeLoadNextAds(1);
        natives::nativeLoadNextAds(2);
        natives::nativeShowNextAds();
        natives::nativeExitGame();
    });
    java->joinJavaThreads();
    EXPECT_TRUE(harness().logContains("AD:缓冲下一个广告完毕!isMust:2"));
    EXPECT_TRUE(harness().logContains("AD:显示下一个广告完毕!"));
    // The log lines above needed no frame, but the exit is queued and ends the loop only when the
    // next one runs.
    EXPECT_FALSE(harness().director()->isEnded());
    harness().frame();
    EXPECT_TRUE(harness().director()->isEnded());
}

// Uses no fixture, since constants need no engine. The paths have slashes, the form in which JNI
// names classes.
TEST(NativeExports, ClassPathsAreExported) {
    EXPECT_STREQ(NativeActivityClassName, "com/tovak/brisko/AppActivity");
    EXPECT_STREQ(AppPlatformActivityClassName, "com/tovak/platform/AppPlatform");
}
