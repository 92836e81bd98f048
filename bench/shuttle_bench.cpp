// Cost of one whole frame of the Shuttle mode (Director::mainLoop without
// drawing): the physics step with its contact listener, the hero updates,
// the course scroll and chaining, and the sweeps over the shared map
// registry. Difficulty 2 (two floors), 5 (five lanes) and 6 (the versus).
// Uses the game's real sheet and maps; the heroes are kept protected so the
// run never ends.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/GameKeys.h"
#include "game/core/GameSettings.h"
#include "game/core/SingletonState.h"
#include "game/modes/shuttle/ShuttleMap.h"
#include "game/modes/shuttle/ShuttleModeScene.h"
#include "host/Options.h"

namespace {

std::string assetRoot() {
    // The folder the host finds (compiled in), wherever the benchmark runs from.
    return host::Options::findAssetDir("") + "/";
}

void BM_ShuttleFrame(benchmark::State& state) {
    const int difficulty = static_cast<int>(state.range(0));
    eng::Director* director = eng::Director::getInstance();
    director->resetForTests();
    const std::filesystem::path tmp = std::filesystem::temp_directory_path() / "brisko_shuttle_bench";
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
    store->setBoolForKey(kKeyShowCoinsInGame, true);
    SingletonState* run = SingletonState::getInstance();
    run->m_curMode = ShuttleModeScene::kModeId;
    run->m_curDifficulty = difficulty;

    eng::Scene* scene = ShuttleModeScene::createScene();
    if (!scene) {
        state.SkipWithError("the Shuttle scene could not be built");
        return;
    }
    director->runWithScene(scene);
    ShuttleModeScene* game = nullptr;
    for (const eng::Ref<eng::Node>& child : scene->getChildren())
        if ((game = dynamic_cast<ShuttleModeScene*>(child.get()))) break;
    if (!game) {
        state.SkipWithError("no Shuttle layer in the scene");
        return;
    }
    game->m_isResurrecting = true;
    for (int i = 0; i < 600; ++i) director->mainLoop(1.f / 60.f);   // a full course first

    for (auto _ : state) director->mainLoop(1.f / 60.f);
    state.counters["obstacles"] = static_cast<double>(ShuttleMap::getInstance()->m_obstructs.size());
    state.counters["grounds"] = static_cast<double>(ShuttleMap::getInstance()->m_grounds.size());
    director->resetForTests();
    ShuttleMap::getInstance()->clearVectors();
    store->close();
    SingletonState::resetInstance();
    std::filesystem::remove_all(tmp);
}
BENCHMARK(BM_ShuttleFrame)->Arg(2)->Arg(5)->Arg(6)->Unit(benchmark::kMicrosecond);

} // namespace
