// One frame of every mode at every difficulty it offers (Director::mainLoop
// without drawing, on the game's real assets): the game is started to its
// main menu as the desktop host starts it, then each mode's run is built
// through the scene factory and played for 10 s with a tap in the middle
// every 0.4 s (the run may end: those frames count too). Median and p95 of
// the wall time per frame, over the frames after the first second.
// Run by hand: build-rel/bench/modes_bench (headless: SDL_VIDEODRIVER=dummy).
#include <benchmark/benchmark.h>

#include "bench/BenchSession.h"

namespace {

host::Session* g_session = nullptr;

bool ensureSession() {
    if (g_session) return true;
    g_session = new host::Session(bench::headlessOptions(bench::freshDataDir("brisko_modes_bench")), true);
    std::string error;
    if (!g_session->start(error)) return false;
    for (int f = 0; f < 60 * 60 && !bench::onMainMenu(); ++f) g_session->frame(bench::kFrame);
    return bench::onMainMenu();
}

void BM_ModeFrame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const int difficulty = static_cast<int>(state.range(1));
    if (!ensureSession()) {
        state.SkipWithError("the game did not reach the main menu");
        return;
    }
    std::vector<double> frames;
    for (auto _ : state) {
        SingletonState* run = SingletonState::getInstance();
        run->m_curMode = mode;
        run->m_curDifficulty = difficulty;
        eng::Scene* scene = GameModeConfig::getCurModeScene();
        if (!scene) {
            state.SkipWithError("the mode has no scene");
            return;
        }
        eng::Director::getInstance()->replaceScene(scene);
        for (int f = 0; f < 10 * 60; ++f) {
            if (f % 24 == 0) g_session->touch(host::TouchPhase::Began, 1, eng::Vec2(340, 568));
            if (f % 24 == 2) g_session->touch(host::TouchPhase::Ended, 1, eng::Vec2(340, 568));
            const auto t0 = bench::Clock::now();
            g_session->frame(bench::kFrame);
            if (f >= 60) frames.push_back(bench::msSince(t0) * 1000.0);
        }
        state.SetIterationTime(bench::percentile(frames, 0.5) / 1e6);
    }
    state.counters["median_us"] = bench::percentile(frames, 0.5);
    state.counters["p95_us"] = bench::percentile(frames, 0.95);
}

void everyMode(benchmark::internal::Benchmark* b) {
    for (int mode = 100001; mode <= 100014; ++mode) {
        const int last = GameModeConfig::isHaveDEVILMode(mode) ? 6 : 5;
        for (int d = 2; d <= last; ++d) b->Args({mode, d});
    }
}
BENCHMARK(BM_ModeFrame)
    ->ArgNames({"mode", "difficulty"})
    ->Apply(everyMode)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

} // namespace
