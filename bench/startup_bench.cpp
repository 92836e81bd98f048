// Start-up and memory, each run a fresh install in a child process:
//  - StartUp: from making the game's application object to the main menu's
//    first interactive frame (the frame after the menu first runs), on
//    virtual time, so the splash's and the loading stages' timed waits cost
//    nothing. "work_ms" is the launch plus every frame's work (wall time),
//    "cpu_ms" the engine thread's CPU time for the same; "launch_ms" the
//    start before the first frame; "longest_ms" / "longest_cpu_ms" the
//    longest frame on the way (BRISKO_BENCH_FRAMES=1 lists frames > 2 ms);
//    "peak_MB" the child's peak resident memory. draw:1 draws every frame
//    into a hidden window with SDL's software renderer, as the host does.
//  - SharePicture: on the main menu, the frames of a share: the longest of
//    those that take the two shots and the one that composes and writes the
//    picture (wall ms each), then the wait until the picture is on disk.
//  - ModeRun: peak memory of one run of a mode at its first difficulty:
//    start-up, then 20 s of the mode with a tap in the middle every 0.4 s.
// Run by hand: build-rel/bench/startup_bench (headless: SDL_VIDEODRIVER=dummy).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/BenchSession.h"
#include "game/run/ResultKit.h"

namespace {

// Answers {launch, work, longest frame, frames, engine-thread CPU of the
// launch and frames, longest frame's CPU} in ms, or nothing when the menu
// was never reached.
std::vector<double> startToMenu(bool draw, host::Session& session, bench::Drawing& drawing) {
    const auto t0 = bench::Clock::now();
    const double c0 = bench::threadCpuMs();
    std::string error;
    if (!session.start(error)) {
        std::fprintf(stderr, "startup_bench: %s\n", error.c_str());
        return {};
    }
    const double launch = bench::msSince(t0);
    double cpu = bench::threadCpuMs() - c0;
    if (draw) drawing.attach();
    const bool print = std::getenv("BRISKO_BENCH_FRAMES") != nullptr;
    if (print) std::fprintf(stderr, "launch: %.2f ms (engine thread CPU %.2f ms)\n", launch, cpu);
    double work = launch, longest = 0, longestCpu = 0;
    int frames = 0;
    bool menu = false;
    for (; frames < 60 * 60; ++frames) {
        const auto f0 = bench::Clock::now();
        const double fc0 = bench::threadCpuMs();
        session.frame(bench::kFrame);
        const double ms = bench::msSince(f0), frameCpu = bench::threadCpuMs() - fc0;
        work += ms;
        cpu += frameCpu;
        longest = std::max(longest, ms);
        longestCpu = std::max(longestCpu, frameCpu);
        if (print && ms > 2.0) std::fprintf(stderr, "frame %d: %.2f ms (engine thread CPU %.2f ms)\n", frames, ms, frameCpu);
        if (menu) break;
        menu = bench::onMainMenu();
    }
    if (!menu) return {};
    return {launch, work, longest, static_cast<double>(frames + 1), cpu, longestCpu};
}

void BM_StartUp(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    for (auto _ : state) {
        double peak = 0;
        std::vector<double> got = bench::inChild(
            [draw] {
                host::Session session(bench::headlessOptions(bench::freshDataDir("brisko_startup_bench")), true);
                bench::Drawing drawing;
                return startToMenu(draw, session, drawing);
            },
            peak);
        if (got.size() != 6) {
            state.SkipWithError("the game did not reach the main menu");
            return;
        }
        state.SetIterationTime(got[1] / 1000.0);
        state.counters["launch_ms"] = got[0];
        state.counters["work_ms"] = got[1];
        state.counters["longest_ms"] = got[2];
        state.counters["frames"] = got[3];
        state.counters["cpu_ms"] = got[4];
        state.counters["longest_cpu_ms"] = got[5];
        state.counters["peak_MB"] = peak;
    }
}
BENCHMARK(BM_StartUp)
    ->ArgName("draw")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return bench::minOf(v); })
    ->Unit(benchmark::kMillisecond);

void BM_ModeRunPeakMemory(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const bool draw = state.range(1) != 0;
    for (auto _ : state) {
        double peak = 0;
        std::vector<double> got = bench::inChild(
            [mode, draw]() -> std::vector<double> {
                host::Session session(bench::headlessOptions(bench::freshDataDir("brisko_memory_bench")), true);
                bench::Drawing drawing;
                if (startToMenu(draw, session, drawing).empty()) return {};
                SingletonState* run = SingletonState::getInstance();
                run->m_curMode = mode;
                run->m_curDifficulty = 2;
                eng::Scene* scene = GameModeConfig::getCurModeScene();
                if (!scene) return {};
                eng::Director::getInstance()->replaceScene(scene);
                double worst = 0;
                for (int f = 0; f < 20 * 60; ++f) {
                    if (f % 24 == 0) session.touch(host::TouchPhase::Began, 1, eng::Vec2(340, 568));
                    if (f % 24 == 2) session.touch(host::TouchPhase::Ended, 1, eng::Vec2(340, 568));
                    const auto f0 = bench::Clock::now();
                    session.frame(bench::kFrame);
                    worst = std::max(worst, bench::msSince(f0));
                }
                return {worst};
            },
            peak);
        if (got.size() != 1) {
            state.SkipWithError("the run could not be played");
            return;
        }
        state.SetIterationTime(peak / 1000.0);   // reported as the time column: peak MB, read as ms
        state.counters["peak_MB"] = peak;
        state.counters["longest_frame_ms"] = got[0];
    }
}

void modeRuns(benchmark::internal::Benchmark* b) {
    for (int mode = 100001; mode <= 100014; ++mode) {
        b->Args({mode, 0});
        b->Args({mode, 1});
    }
}
BENCHMARK(BM_ModeRunPeakMemory)
    ->ArgNames({"mode", "draw"})
    ->Apply(modeRuns)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_SharePicture(benchmark::State& state) {
    for (auto _ : state) {
        double peak = 0;
        std::vector<double> got = bench::inChild(
            []() -> std::vector<double> {
                host::Session session(bench::headlessOptions(bench::freshDataDir("brisko_share_bench")), true);
                bench::Drawing drawing;
                if (startToMenu(true, session, drawing).empty()) return {};
                eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
                HelloWorld* menu = bench::layerOf<HelloWorld>(scene);
                eng::Node* waiting = eng::Node::create();
                menu->addChild(waiting, 20);
                auto t0 = bench::Clock::now();
                resultkit::takeShots(menu, waiting);
                session.frame(bench::kFrame);
                double shots = bench::msSince(t0);
                for (int f = 0; f < 30; ++f) {
                    t0 = bench::Clock::now();
                    session.frame(bench::kFrame);
                    shots = std::max(shots, bench::msSince(t0));
                }
                t0 = bench::Clock::now();
                resultkit::composePicture(menu, waiting);
                session.frame(bench::kFrame);
                const double compose = bench::msSince(t0);
                for (int f = 0; f < 36; ++f) session.frame(bench::kFrame);
                t0 = bench::Clock::now();
                const bool written = resultkit::pictureWritten(waiting);
                const double wait = bench::msSince(t0);
                return written ? std::vector<double>{shots, compose, wait} : std::vector<double>{};
            },
            peak);
        if (got.size() != 3) {
            state.SkipWithError("no share picture was written");
            return;
        }
        state.SetIterationTime(std::max(got[0], got[1]) / 1000.0);
        state.counters["shots_frame_ms"] = got[0];
        state.counters["compose_frame_ms"] = got[1];
        state.counters["wait_ms"] = got[2];
    }
}
BENCHMARK(BM_SharePicture)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return bench::minOf(v); })
    ->Unit(benchmark::kMillisecond);

} // namespace
