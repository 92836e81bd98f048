// Cost of one frame of the classic lane runner's own step (updateGame) at
// six lanes with rows of six heroes: spawner, motion of blocks and coin, the
// score label, three probes per hero against its lane's blocks, the coin
// test. Uses the game's real sheet, fonts and images. The heroes are kept
// protected so the run never ends; the hit test still runs in full.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/base/Random.h"
#include "engine/base/ReleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/GameKeys.h"
#include "game/core/GameSettings.h"
#include "game/core/SingletonState.h"
#include "game/modes/classic/GameScene.h"
#include "host/Options.h"

namespace {

std::string assetRoot() {
    // The folder the host finds (compiled in), wherever the benchmark runs from.
    return host::Options::findAssetDir("") + "/";
}

void BM_GameSceneUpdateSixLanesRowsOfSix(benchmark::State& state) {
    eng::Director* director = eng::Director::getInstance();
    director->resetForTests();
    const std::filesystem::path tmp = std::filesystem::temp_directory_path() / "brisko_gamescene_bench";
    std::filesystem::create_directories(tmp);
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setAssetRoot(assetRoot());
    files->setSearchPaths({"sounds", "cfgs", "AdRes", "holiday", "shuttleJson"});
    files->setWritablePath(tmp.string() + "/");
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setStorePath((tmp / "UserDefault.sqlite").string());
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    frames->setArchiveKey(GameSettings::sheetKey().data());
    if (!frames->addSpriteFramesWithFile("Assets.plist")) {
        state.SkipWithError("the sprite sheet Assets.plist could not be read");
        return;
    }
    eng::Random::shared().seed(20260101u);

    store->setIntegerForKey(kKeyClassicRowHeroCount, 6);
    store->setBoolForKey(kKeyShowCoinsInGame, true);
    store->setBoolForKey(kKeyUserLikeHeroMix, false);
    store->setBoolForKey(kKeyReverseRun, false);
    SingletonState* run = SingletonState::getInstance();
    run->m_curMode = GameScene::kModeId;
    run->m_curDifficulty = 6;

    eng::Scene* scene = GameScene::createScene();
    if (!scene) {
        state.SkipWithError("the classic scene could not be built");
        return;
    }
    director->runWithScene(scene);
    GameScene* game = nullptr;
    for (const eng::Ref<eng::Node>& child : scene->getChildren())
        if ((game = dynamic_cast<GameScene*>(child.get()))) break;
    if (!game) {
        state.SkipWithError("no classic layer in the scene");
        return;
    }
    game->m_isResurrecting = true;
    // Fill the lanes before measuring.
    for (int i = 0; i < 600; ++i) game->updateGame(1.f / 60.f);
    eng::ReleasePool::getInstance()->drain();

    int n = 0;
    for (auto _ : state) {
        game->updateGame(1.f / 60.f);
        if (++n % 256 == 0) {
            state.PauseTiming();
            eng::ReleasePool::getInstance()->drain();
            state.ResumeTiming();
        }
    }
    size_t blocks = 0, heroes = 0;
    for (int i = 0; i < game->m_laneCount; ++i) {
        blocks += game->m_blockRows[static_cast<size_t>(i)].size();
        heroes += game->m_heroRows[static_cast<size_t>(i)].size();
    }
    state.counters["heroes"] = static_cast<double>(heroes);
    state.counters["blocks_on_field"] = static_cast<double>(blocks);
    director->resetForTests();
    store->close();
    SingletonState::resetInstance();
    std::filesystem::remove_all(tmp);
}
BENCHMARK(BM_GameSceneUpdateSixLanesRowsOfSix)->Unit(benchmark::kMicrosecond);

} // namespace
