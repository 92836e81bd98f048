#pragma once
// The fixture of the Shuttle tests: the run fixture (headless engine, store,
// stand-in pictures) plus the Shuttle pictures, the map files under the
// search path "shuttleJson" (the game's own, or a test's own), a fresh map
// registry, and helpers to start a course and put an obstacle on a hero.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ClippingNode.h"
#include "game/modes/shuttle/ObstructSprite.h"
#include "game/modes/shuttle/ShuttleDoubleLayer.h"
#include "game/modes/shuttle/ShuttleMap.h"
#include "game/modes/shuttle/ShuttleModeScene.h"
#include "game/modes/shuttle/ShuttleSonLayer.h"
#include "tests/game/run/RunTestEnv.h"

class ShuttleTestEnv : public RunTestEnv {
protected:
    static constexpr float kW = 680.f, kH = 1136.f, kFh = 170.4f;

    void SetUp() override {
        RunTestEnv::SetUp();
        addFrame("arrow.png", 40, 32);
        addFrame("tap.png", 110, 110);
        addFrame("heroBody.png", 24, 44);
        eng::FileUtils::getInstance()->setSearchPaths({"shuttleJson"});
        installGameMaps();
        map()->clearVectors();
        map()->m_touchCount = 0;
        state()->m_curMode = ShuttleModeScene::kModeId;
    }
    void TearDown() override {
        if (m_harness) m_harness->runScene(eng::Scene::create());   // the Shuttle scene goes away
        map()->clearVectors();
        ShuttleDoubleLayer::doubleOverCount = 0;
        RunTestEnv::TearDown();
    }

    static ShuttleMap* map() { return ShuttleMap::getInstance(); }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void installGameMaps() {
        const std::string dir = std::string(BRISKO_ASSET_DIR) + "/shuttleJson/";
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            m_harness->writeAsset("shuttleJson/" + entry.path().filename().string(), readFile(entry.path().string()));
    }
    // Every obstacle file says `json`.
    void writeAllMaps(const std::string& json) {
        for (int n = 1; n <= ShuttleMap::kMapCount; ++n)
            m_harness->writeAsset(eng::formatString("shuttleJson/ShuttleObstruct_%d.json", n), json);
    }
    void writeGround(const std::string& json) { m_harness->writeAsset("shuttleJson/ShuttleGround.json", json); }

    ShuttleModeScene* startShuttle(int difficulty) {
        state()->m_curDifficulty = difficulty;
        eng::Scene* scene = ShuttleModeScene::createScene();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        m_harness->runScene(scene);
        return findLayer<ShuttleModeScene>();
    }
    ShuttleSonLayer* lane(ShuttleModeScene* game, int k) const {
        eng::ClippingNode* clip = game->m_clippers[static_cast<size_t>(k - 1)];
        return clip ? dynamic_cast<ShuttleSonLayer*>(BaseLayer::getChild(clip, ShuttleSonLayer::kName)) : nullptr;
    }

    // An obstacle of the hero's current category right on the hero, on the
    // hero's own parent; joins the physics world at the next step.
    ObstructSprite* obstacleOnHero(eng::Sprite* hero, int mask, int postMode = 1) {
        const int before = map()->m_bitMask;
        map()->m_bitMask = mask;
        ObstructSprite* o = map()->createSquare(0.0, eng::Size(30.f, 30.f), eng::Vec2(0.f, 0.f));
        map()->m_bitMask = before;
        if (!o) return nullptr;
        o->setPosition(hero->getPosition());
        o->setPostMode(postMode);
        hero->getParent()->addChild(o, 1);
        map()->m_obstructs.emplace_back(o);
        return o;
    }

    eng::Vec2 world(const eng::Node* n) const {
        return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
    }
};
