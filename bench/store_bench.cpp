// Cost of the writes a run makes: one key-value store set (written through
// to the SQLite store at once) and one rewrite of the enciphered save file
// (written to a temporary file, synced and renamed over the old one).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "game/core/DynamicData.h"

namespace {

std::filesystem::path freshFolder(const char* name) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_StoreSetInteger(benchmark::State& state) {
    const std::filesystem::path dir = freshFolder("brisko_store_bench");
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setStorePath((dir / "UserDefault.sqlite").string());
    int value = 0;
    for (auto _ : state) store->setIntegerForKey("Version_Count_i_c_o_n", ++value);
    store->close();
}
BENCHMARK(BM_StoreSetInteger)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StoreSetString(benchmark::State& state) {
    const std::filesystem::path dir = freshFolder("brisko_store_bench");
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setStorePath((dir / "UserDefault.sqlite").string());
    int value = 0;
    for (auto _ : state) store->setStringForKey("HERO_UNLOCKED_LIST", ",2,3,4," + std::to_string(++value % 10));
    store->close();
}
BENCHMARK(BM_StoreSetString)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SaveFileWrite(benchmark::State& state) {
    const std::filesystem::path dir = freshFolder("brisko_save_bench");
    eng::FileUtils::getInstance()->setWritablePath(dir.string() + "/");
    DynamicData* data = DynamicData::getInstance();
    for (auto _ : state) data->addInGameNums(100001);
}
BENCHMARK(BM_SaveFileWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
