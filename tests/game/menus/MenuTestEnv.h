#pragma once
// The fixture of the menu tests: the core fixture (headless engine, fresh
// store, scripted Java side, English) on the game's real assets and search
// paths, with the sprite sheets loaded, a pinned date outside the holiday
// windows, fresh menu, save-file and platform state, and helpers to find
// nodes, tap them where they are drawn and read the save file.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/events/NotificationCenter.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/DynamicData.h"
#include "game/core/GameKeys.h"
#include "game/core/GameSettings.h"
#include "game/menus/ChooseHeroScene.h"
#include "game/menus/HelloWorld.h"
#include "game/menus/MenuClock.h"
#include "game/platform/AdsMgr.h"
#include "game/platform/JavaClasses.h"
#include "game/platform/AVOSConfigMgr.h"
#include "game/platform/KTMgr.h"
#include "game/platform/Platform.h"
#include "game/platform/TovakAdsMgr.h"
#include "game/platform/UmengConfigMgr.h"
#include "game/screens/AchievementMgr.h"
#include "game/screens/MessageLayer.h"
#include "game/screens/NoviceGiftUI.h"
#include "game/screens/ScreenHooks.h"
#include "tests/game/core/CoreTestEnv.h"
#include "tests/harness/RecordingMedia.h"

class MenuTestEnv : public CoreTestEnv {
protected:
    // `hour`:00 local time on the given day (month 1 to 12).
    static std::time_t localTime(int year, int month, int day, int hour) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_isdst = -1;
        return std::mktime(&tm);
    }
    // 15 June 2026, 10:00 local time: no holiday decoration.
    static std::time_t kToday() { return localTime(2026, 6, 15, 10); }

    void SetUp() override {
        CoreTestEnv::SetUp();
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setAssetRoot(BRISKO_ASSET_DIR);
        files->setSearchPaths({"sounds", "cfgs", "AdRes", "holiday", "shuttleJson"});
        eng::Device::pinClock(kToday());
        resetMenuState();
        // The app's own version code: with it the remote switches keep their
        // built-in defaults (ads off).
        m_java->answer(javaclass::kPackageUtil, "versionCode", "()I", eng::JavaValue(int32_t(10)));
    }
    void TearDown() override {
        resetMenuState();
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        CoreTestEnv::TearDown();
    }

    static void resetMenuState() {
        *DynamicData::getInstance() = DynamicData();
        HelloWorld::m_isShowDifficult = false;
        ChooseHeroScene::s_isTovakBoxShown = false;
        NoviceGiftUI::isShowed = false;
        MenuClock::setSource(nullptr);
        Platform::setOnlineConfigSource({});
        AchievementMgr::resetInstance();
        AdsMgr::resetInstance();
        AVOSConfigMgr::resetInstance();
        KTMgr::resetInstance();
        TovakAdsMgr::resetInstance();
        UmengConfigMgr::resetInstance();
        Platform::resetInstance();
    }

    // What the loading scene loads, for tests that start later.
    static void loadSheets() {
        eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
        cache->setArchiveKey(GameSettings::sheetKey().data());
        ASSERT_TRUE(cache->addSpriteFramesWithFile("Assets.plist"));
    }

    // The sheets and screen hooks as the game installs them at start-up
    // (another suite in this process may have cleared them), the real main
    // menu among them; restoreScreenHooks() puts the old hooks back.
    void installGameScreens() {
        loadSheets();
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Achievement.plist"));
        m_savedScreenHooks = ScreenHooks::get();
        ScreenHooks::get().createMainMenuScene = [] { return HelloWorld::createScene(); };
        MessageLayer::installHooks();
    }
    // The screens go first, then the hooks they were made with.
    void restoreScreenHooks() {
        m_harness->director()->resetForTests();
        ScreenHooks::get() = m_savedScreenHooks;
    }

    // The first start's theme: black on white.
    void paintFirstRunTheme() {
        state()->m_curColor.fgColor = eng::Color3B(0, 0, 0);
        state()->m_curColor.bgColor = eng::Color3B(255, 255, 255);
    }

    // The remote switches of this build's channel.
    static void remoteSwitches(const std::string& json) {
        Platform::setOnlineConfigSource([json](const std::string& key) {
            return key == "CFG_XIAOMI" ? json : std::string();
        });
        UmengConfigMgr::resetInstance();
    }

    // A main menu on the Director, with its layer.
    HelloWorld* openMainMenu() {
        m_harness->runScene(HelloWorld::createScene());
        m_harness->frame();
        return mainMenu();
    }
    HelloWorld* mainMenu() const { return layerOf<HelloWorld>(); }

    template <class T>
    T* layerOf() const {
        eng::Scene* scene = m_harness->runningScene();
        if (!scene) return nullptr;
        for (const eng::Ref<eng::Node>& child : scene->getChildren())
            if (T* t = dynamic_cast<T*>(child.get())) return t;
        return nullptr;
    }

    template <class T>
    static T* findOf(eng::Node* root) {
        if (!root) return nullptr;
        if (T* t = dynamic_cast<T*>(root)) return t;
        for (const eng::Ref<eng::Node>& child : root->getChildren())
            if (T* t = findOf<T>(child.get())) return t;
        return nullptr;
    }
    template <class T>
    T* find() const { return findOf<T>(m_harness->runningScene()); }

    // Where a node's anchor is drawn.
    static eng::Vec2 worldOf(const eng::Node* node) { return node->convertToWorldSpaceAR(eng::Vec2(0.f, 0.f)); }
    void tapNode(const eng::Node* node) { m_harness->tap(worldOf(node)); }

    // Whether a sprite shows the frame of that name now.
    static bool shows(const eng::Node* node, const std::string& frame) {
        auto* sprite = dynamic_cast<const eng::Sprite*>(node);
        eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        return sprite && f && sprite->isFrameDisplayed(f);
    }

    // Every label text under a node.
    static void texts(const eng::Node* node, std::vector<std::string>& out) {
        if (auto* l = dynamic_cast<const eng::Label*>(node)) out.push_back(l->getString());
        for (const eng::Ref<eng::Node>& child : node->getChildren()) texts(child.get(), out);
    }
    static bool hasText(const eng::Node* node, const std::string& text) {
        std::vector<std::string> all;
        texts(node, all);
        for (const std::string& t : all)
            if (t == text) return true;
        return false;
    }

    std::uintmax_t saveFileSize() const {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path(kSaveFileName), ec);
        return ec ? 0 : size;
    }

    eng::AudioRecorder* audio() const { return eng::test::recordingAudio(); }

    ScreenHooks m_savedScreenHooks;   // see installGameScreens()
};
