#pragma once
// The fixture of the ring, Intersect and piano mode tests: the core fixture
// (headless engine, fresh store, scripted Java side, English) on the game's
// real assets (sprite sheet, images, fonts, particles, sounds through the
// search paths), theme 0, a clock pinned outside the holiday windows.
// Helpers start a mode through the scene factory and step the Director.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/AudioRecorder.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/GameSettings.h"
#include "game/run/BaseGameLayer.h"
#include "game/run/GameOverLayer.h"
#include "game/run/ResurrectionUI.h"
#include "tests/game/core/CoreTestEnv.h"
#include "tests/harness/RecordingMedia.h"

class MiniModeTestEnv : public CoreTestEnv {
protected:
    static constexpr float kW = 680.f, kH = 1136.f;
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        CoreTestEnv::SetUp();
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setAssetRoot(BRISKO_ASSET_DIR);
        files->setSearchPaths({"sounds", "cfgs", "AdRes", "holiday", "shuttleJson"});
        eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
        cache->setArchiveKey(GameSettings::sheetKey().data());
        ASSERT_TRUE(cache->addSpriteFramesWithFile("Assets.plist"));
        // 1 June 2026, noon: no holiday decoration.
        std::tm day{};
        day.tm_year = 126;
        day.tm_mon = 5;
        day.tm_mday = 1;
        day.tm_hour = 12;
        eng::Device::pinClock(std::mktime(&day));
        state()->m_curColor = GameModeConfig::getColorByIndex(0);
    }
    void TearDown() override {
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        CoreTestEnv::TearDown();
    }

    // Builds the mode's scene through the factory and starts it.
    template <class T>
    T* start(int mode, int difficulty) {
        state()->m_curMode = mode;
        state()->m_curDifficulty = difficulty;
        eng::Scene* scene = GameModeConfig::getCurModeScene();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        m_harness->runScene(scene);
        return findLayer<T>();
    }

    template <class T>
    T* findLayer() const {
        eng::Scene* scene = m_harness->runningScene();
        if (!scene) return nullptr;
        for (const eng::Ref<eng::Node>& child : scene->getChildren())
            if (T* t = dynamic_cast<T*>(child.get())) return t;
        return nullptr;
    }

    template <class T>
    static int countChildren(eng::Node* parent) {
        int n = 0;
        for (const eng::Ref<eng::Node>& child : parent->getChildren())
            if (dynamic_cast<T*>(child.get())) ++n;
        return n;
    }

    // Frames of `dt` seconds straight on the Director.
    static void step(float dt, int count = 1) {
        for (int i = 0; i < count; ++i) eng::Director::getInstance()->mainLoop(dt);
    }

    static GameOverLayer* resultScreen(eng::Node* layer) {
        return dynamic_cast<GameOverLayer*>(layer->getChildByTag(BaseGameLayer::kTagResultScreen));
    }

    eng::AudioRecorder* audio() const { return eng::test::recordingAudio(); }
};
