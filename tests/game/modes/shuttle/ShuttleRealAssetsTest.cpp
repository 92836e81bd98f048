// Every Shuttle course on the game's own assets (sheet, maps, fonts,
// particles): half a minute of protected play keeps the registry paired and
// small and logs no error.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/base/Random.h"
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

// Seeded runs on the game's maps with a tap rhythm of their own for each
// player: the frame of every crash, the coins and the score are what these
// courses have always given. The physics world sees each course in its own
// scrolling frame (the course stands still there and the hero moves); a
// hero or course body left out of that frame crashes on other frames or not
// at all.
TEST_F(ShuttleRealAssetsTest, SeededRunsCrashOnTheirFrames) {
    struct Case {
        int difficulty;
        int tipsCount;   // up to 4 the courses start with long runways
        int crash1, crash2;
        int coins;
        float score;
    };
    const Case cases[] = {
        {2, 0, 696, 0, 0, 11.583328f},
        {2, 9, 246, 0, 0, 4.0833311f},
        {6, 0, 696, 925, 0, 15.399937f},
        {6, 9, 246, 229, 0, 4.0833311f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << ", tips " << c.tipsCount);
        eng::Random::shared().seed(20260101u);
        store()->setIntegerForKey(ShuttleDoubleLayer::kTipsCountKey, c.tipsCount);
        state()->m_gameCoins = 0;
        state()->m_curMode = ShuttleModeScene::kModeId;
        state()->m_curDifficulty = c.difficulty;
        eng::Scene* scene = GameModeConfig::getCurModeScene();
        ASSERT_NE(scene, nullptr);
        m_harness->runScene(scene);
        auto* game = dynamic_cast<ShuttleModeScene*>(scene->getChildren().back().get());
        ASSERT_NE(game, nullptr);
        ShuttleDoubleLayer* layers[2] = {game->m_firstLayer, c.difficulty == 6 ? game->m_secondLayer : nullptr};
        int crashes[2] = {0, 0};
        for (int f = 1; f <= 60 * 60 && !game->m_isGameOver && !game->m_isDeathPending; ++f) {
            if (f % 23 == 0) m_harness->touchDown(1, 340.f, 300.f);
            if (f % 23 == 1) m_harness->touchUp(1, 340.f, 300.f);
            if (layers[1] && f % 29 == 0) m_harness->touchDown(2, 340.f, 836.f);
            if (layers[1] && f % 29 == 1) m_harness->touchUp(2, 340.f, 836.f);
            m_harness->frame();
            for (int p = 0; p < 2; ++p)
                if (layers[p] && crashes[p] == 0 && (layers[p]->m_isCrashed || (p == 0 && !layers[1] && game->m_isDeathPending)))
                    crashes[p] = f;
        }
        EXPECT_EQ(crashes[0], c.crash1);
        EXPECT_EQ(crashes[1], c.crash2);
        EXPECT_EQ(state()->m_gameCoins, c.coins);
        EXPECT_FLOAT_EQ(game->m_time, c.score);
        m_harness->runScene(eng::Scene::create());
    }
}
