// Every Shuttle course on the game's own assets (sheet, maps, fonts,
// particles): half a minute of protected play keeps the registry paired and
// small and logs no error.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/platform/Device.h"
#include "game/core/GameModeConfig.h"
#include "game/core/GameSettings.h"
#include "tests/game/modes/shuttle/ShuttleTestEnv.h"

namespace {

class ShuttleRealAssetsTest : public CoreTestEnv {
protected:
    void SetUp() override {
        CoreTestEnv::SetUp();
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setAssetRoot(BRISKO_ASSET_DIR);
        files->setSearchPaths({"sounds", "cfgs", "AdRes", "holiday", "shuttleJson"});
        eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
        cache->setArchiveKey(GameSettings::sheetKey().data());
        ASSERT_TRUE(cache->addSpriteFramesWithFile("Assets.plist"));
        std::tm day{};   // 1 June 2026: no holiday decoration
        day.tm_year = 126;
        day.tm_mon = 5;
        day.tm_mday = 1;
        day.tm_hour = 12;
        eng::Device::pinClock(std::mktime(&day));
        state()->m_curColor = GameModeConfig::getColorByIndex(3);
        store()->setBoolForKey(kKeyShowCoinsInGame, true);
        ShuttleMap::getInstance()->clearVectors();
    }
    void TearDown() override {
        m_harness->runScene(eng::Scene::create());
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        CoreTestEnv::TearDown();
    }
};

} // namespace

TEST_F(ShuttleRealAssetsTest, EveryCourseRunsOnTheGameAssets) {
    ShuttleMap* map = ShuttleMap::getInstance();
    for (int d = 2; d <= 6; ++d) {
        SCOPED_TRACE(d);
        state()->m_curMode = ShuttleModeScene::kModeId;
        state()->m_curDifficulty = d;
        eng::Scene* scene = GameModeConfig::getCurModeScene();
        ASSERT_NE(scene, nullptr);
        m_harness->runScene(scene);
        auto* game = dynamic_cast<ShuttleModeScene*>(scene->getChildren().back().get());
        ASSERT_NE(game, nullptr);
        game->m_isResurrecting = true;
        for (int s = 0; s < 30; ++s) {
            m_harness->advance(1.0);
            m_harness->tap(300.f, 300.f + 20.f * static_cast<float>(s));
            ASSERT_EQ(map->m_obstructs.size(), map->m_obstructBodies.size());
            ASSERT_EQ(map->m_grounds.size(), map->m_groundBodies.size());
            ASSERT_LT(map->m_obstructs.size(), 120u);
            ASSERT_LT(map->m_arrows.size(), 40u);
        }
        EXPECT_FALSE(game->m_isGameOver);
        EXPECT_NEAR(d == 6 ? game->m_firstLayer->m_time : game->m_time, 31.f, 0.1f);   // 30 s and the taps' frames
        m_harness->runScene(eng::Scene::create());
        EXPECT_TRUE(map->m_obstructs.empty());
    }
    for (const std::string& line : m_harness->logLines()) EXPECT_NE(line.rfind("ERROR", 0), 0u) << line;
}
