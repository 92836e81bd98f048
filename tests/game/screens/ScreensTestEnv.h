#pragma once
// The fixture of the reward-screen and result-screen tests: the core fixture
// (headless engine, fresh store, scripted Java side, English) with the
// reward pop-up hooks in place, one-colour stand-ins for the pictures the
// screens use, fresh platform and achievement singletons, and helpers that
// find buttons and watch notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/ui/MenuItem.h"
#include "game/core/BaseLayer.h"
#include "game/core/GameKeys.h"
#include "game/platform/AdsMgr.h"
#include "game/platform/JavaClasses.h"
#include "game/platform/Platform.h"
#include "game/platform/UmengConfigMgr.h"
#include "game/screens/AchievementMgr.h"
#include "game/screens/MessageLayer.h"
#include "game/screens/ScreenHooks.h"
#include "tests/game/core/CoreTestEnv.h"
#include "tests/harness/NodeSearch.h"
#include "tests/harness/RecordingMedia.h"

class ScreensTestEnv : public CoreTestEnv {
protected:
    void SetUp() override {
        CoreTestEnv::SetUp();
        Platform::resetInstance();
        UmengConfigMgr::resetInstance();
        AdsMgr::resetInstance();
        AchievementMgr::resetInstance();
        MessageLayer::installHooks();
        installPictures();
        writeStrings();
        eng::NotificationCenter::getInstance()->addObserver(this, kNotifyBuy, [this](eng::Object*) {
            m_buyPosts.push_back(store()->getIntegerForKey(kKeyCoins, 0));
        });
        eng::NotificationCenter::getInstance()->addObserver(this, kNotifyMenuOtherUiBack,
                                                            [this](eng::Object*) { ++m_menuBackPosts; });
    }
    void TearDown() override {
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        m_harness->director()->resetForTests();   // the screens go before the singletons they use
        ScreenHooks::get() = ScreenHooks();
        AchievementMgr::resetInstance();
        AdsMgr::resetInstance();
        UmengConfigMgr::resetInstance();
        Platform::resetInstance();
        CoreTestEnv::TearDown();
    }

    static void addFrame(const std::string& name, int w, int h) {
        eng::Texture2D* tex = eng::Texture2D::createSolid(eng::Color4B(255, 255, 255, 255), w, h);
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(
            eng::SpriteFrame::createWithTexture(tex, eng::Rect(0, 0, static_cast<float>(w), static_cast<float>(h))), name);
    }
    void writePng(const std::string& name, int w, int h) {
        std::vector<uint8_t> white(static_cast<size_t>(w * h * 4), 255);
        eng::Ref<eng::Image> image(eng::Image::create());
        image->initWithRawData(white.data(), w, h);
        std::vector<uint8_t> png = image->encode(eng::Image::Format::PNG, true);
        m_harness->writeAsset(name, std::string(png.begin(), png.end()));
    }
    void installPictures() {
        for (int f = 0; f < 6; ++f) addFrame(eng::formatString("jinbi00_%02d.png", f), 40, 40);
        for (const char* name : {"rBox.png", "btnFrame.png", "cancel.png", "smile.png", "remind.png", "pLine.png",
                                 "loading_wait.png", "title_en.png"})
            addFrame(name, 64, 64);
        for (const char* name : {"paihang_left.png", "achievement_left.png", "doubling.png", "shopwall.png",
                                 "play_video.png", "mode_100001.png"})
            addFrame(name, 80, 60);
        for (const char* name : {"role1_win_00.png", "role1_lose_00.png"}) addFrame(name, 32, 50);
        writePng("white_node.png", 16, 16);
        writePng("xian.png", 64, 4);
        writePng("ShareNewMode.jpg", 32, 32);
    }

    // The English texts the screens look up, each its own key in capitals
    // where the game's table has a translation.
    void writeStrings() {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
        for (const char* key : {"Devil Mode Unlocked", "NEW HIGH SCORE", "SHARE", "RETRY", "BACK", "Collect Rewards",
                                "Ok Share", "No Share", "Rate Us", "No,Thanks", "I See", "SHOP", "VideoGetCoins"})
            xml += eng::formatString("<key>%s</key><string>%s</string>\n", key, key);
        xml += "<key>SCORE</key><string>%.3f''</string>\n<key>BEST SCORE</key><string>BEST %.3f''</string>\n";
        xml += "</dict></plist>\n";
        m_harness->writeAsset("string_en.plist", xml);
        CfgMgr::resetInstance();
    }

    // Video readiness as the Java side answers it.
    void videoReady(bool ready) {
        m_java->answerAnySignature(javaclass::kAdsMgr, "isVideoReady", eng::JavaValue{ready});
    }
    // Sharing and the rate prompt follow the ads switch; an app version above
    // every remote one turns it off.
    void adsSwitchOff() {
        m_java->answer(javaclass::kPackageUtil, "versionCode", "()I", eng::JavaValue{100000});
    }

    // A running "mode scene" to lay screens over.
    eng::Scene* runPlainScene() {
        eng::Scene* scene = eng::Scene::create();
        m_harness->runScene(scene);
        return scene;
    }

    // The first menu item under `root` with this tag (depth first).
    static eng::MenuItem* item(eng::Node* root, int tag) { return eng::test::taggedUnder<eng::MenuItem>(root, tag); }
    template <class T>
    static std::vector<T*> all(eng::Node* root) { return eng::test::allUnder<T>(root); }
    // Taps the centre of a node, as a finger would.
    void tapOn(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Size s = node->getContentSize();
        m_harness->tap(node->convertToWorldSpace(eng::Vec2(s.width / 2.f, s.height / 2.f)));
    }
    // The collect button of the reward pop-up on the running scene.
    eng::MenuItem* collectButton(int kind) {
        for (MessageLayer* m : all<MessageLayer>(m_harness->runningScene()))
            if (eng::MenuItem* i = item(m, kind)) return i;
        return nullptr;
    }
    void post(const char* name) { eng::NotificationCenter::getInstance()->postNotification(name); }
    int coins() const { return store()->getIntegerForKey(kKeyCoins, 0); }

    std::vector<int> m_buyPosts;   // the wallet at each "BUY_CALLBACK_NOTIFICATION"
    int m_menuBackPosts = 0;
};
