#pragma once
// The fixture of the run-frame tests: the core fixture (headless engine,
// fresh store, scripted Java side, English) plus small stand-ins for the
// pictures the run screens use: one-colour sheet frames of the real sizes
// (heroes 32 x 50, coin 40 x 40, ...) and the "white_node.png" image file.
// Helpers start a mode scene, find the frame's overlays and force a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "game/core/GameKeys.h"
#include "game/run/BaseGameLayer.h"
#include "game/run/GamePause.h"
#include "game/modes/classic/GameScene.h"
#include "game/run/ResurrectionUI.h"
#include "tests/game/core/CoreTestEnv.h"
#include "tests/harness/RecordingMedia.h"

class RunTestEnv : public CoreTestEnv {
protected:
    static constexpr float kHeroW = 32.f, kHeroH = 50.f;

    void SetUp() override {
        CoreTestEnv::SetUp();
        installPictures();
        state()->m_curMode = 100001;
        state()->m_curDifficulty = 2;
    }

    static void addFrame(const std::string& name, int w, int h) {
        eng::Texture2D* tex = eng::Texture2D::createSolid(eng::Color4B(255, 255, 255, 255), w, h);
        eng::SpriteFrame* frame = eng::SpriteFrame::createWithTexture(tex, eng::Rect(0, 0, w, h));
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }

    void installPictures() {
        for (int hero = 1; hero <= 10; ++hero)
            for (int f = 0; f < 6; ++f)
                addFrame(eng::formatString("role%d_%02d.png", hero, f), static_cast<int>(kHeroW),
                         static_cast<int>(kHeroH));
        for (int f = 0; f < 6; ++f) addFrame(eng::formatString("jinbi00_%02d.png", f), 40, 40);
        addFrame("btn_suspend.png", 72, 72);
        for (int d = 1; d <= 3; ++d) addFrame(eng::formatString("pause_%d.png", d), 150, 200);
        addFrame("rBox.png", 64, 64);
        addFrame("btnFrame.png", 64, 64);
        addFrame("play_video.png", 84, 60);
        addFrame("loading_wait.png", 84, 84);
        addFrame("cancel.png", 64, 64);
        std::vector<uint8_t> white(16 * 16 * 4, 255);
        eng::Ref<eng::Image> image(eng::Image::create());
        image->initWithRawData(white.data(), 16, 16);
        std::vector<uint8_t> png = image->encode(eng::Image::Format::PNG, true);
        m_harness->writeAsset("white_node.png", std::string(png.begin(), png.end()));
    }

    // A classic run at `lanes` lanes, started on the Director.
    GameScene* startClassic(int lanes) {
        state()->m_curDifficulty = lanes;
        eng::Scene* scene = GameScene::createScene();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        m_harness->runScene(scene);
        return findLayer<GameScene>();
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
    static std::vector<T*> childrenOf(eng::Node* parent) {
        std::vector<T*> out;
        for (const eng::Ref<eng::Node>& child : parent->getChildren())
            if (T* t = dynamic_cast<T*>(child.get())) out.push_back(t);
        return out;
    }

    // Puts a block on lane `lane` right on the front hero's feet.
    static void blockOnFrontHero(GameScene* game, int lane) {
        eng::Sprite* hero = game->m_heroRows[static_cast<size_t>(lane)].back().get();
        eng::Scale9Sprite* block = game->addBlock(hero->getPositionX(), game->m_laneY[static_cast<size_t>(lane)], lane);
        ASSERT_NE(block, nullptr);
    }

    static void postBackFromBackground() {
        eng::NotificationCenter::getInstance()->postNotification(kNotifyBackFromBackground);
    }

    eng::AudioRecorder* audio() const { return eng::test::recordingAudio(); }
};
