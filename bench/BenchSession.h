#pragma once
// What the session benchmarks share: a fresh install in a temporary data
// folder, the game started as the desktop host starts it (headless, on
// virtual time), frames timed one by one, and runs in a child process so
// each one starts cold and its peak memory can be read.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/render/SdlWindowRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/menus/HelloWorld.h"
#include "host/Session.h"

namespace bench {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The assets the host itself would find for this program.
// CPU time of the calling thread (the engine thread), in ms.
inline double threadCpuMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

inline std::string sourceAssets() {
    std::error_code ec;
    return host::Options::findAssetDir(std::filesystem::read_symlink("/proc/self/exe", ec).string());
}

// A fresh install: an empty data folder of its own.
inline std::string freshDataDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

inline host::Options headlessOptions(const std::string& dataDir) {
    host::Options o;
    o.headless = true;
    o.dataDir = dataDir;
    o.assetDir = sourceAssets();
    o.seed = 20260101u;
    o.language = eng::LanguageType::English;
    return o;
}

template <class T>
T* layerOf(eng::Scene* scene) {
    if (!scene) return nullptr;
    for (const eng::Ref<eng::Node>& child : scene->getChildren())
        if (auto* t = dynamic_cast<T*>(child.get())) return t;
    return nullptr;
}

inline bool onMainMenu() { return layerOf<HelloWorld>(eng::Director::getInstance()->getRunningScene()) != nullptr; }

// Draws every frame as the desktop window does: a hidden 680 x 1136 SDL
// window (the dummy video driver headless) with SDL's software renderer,
// through the window back end (which drops uploaded CPU copies).
struct Drawing {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<eng::SdlWindowRenderer> target;
    void attach() {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("bench", 0, 0, 680, 1136, SDL_WINDOW_HIDDEN);
        sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        if (!sdl) {
            std::fprintf(stderr, "bench: no window to draw into: %s\n", SDL_GetError());
            return;
        }
        target = std::make_unique<eng::SdlWindowRenderer>(window, sdl);
        eng::Director::getInstance()->setRenderer(target.get());
    }
    ~Drawing() {
        if (target) eng::Director::getInstance()->setRenderer(nullptr);
        target.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
    }
};

// Runs `work` in a child process; answers what it wrote (numbers) and the
// child's peak resident memory in MB. Empty on failure.
inline std::vector<double> inChild(const std::function<std::vector<double>()>& work, double& peakMb) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
        ::close(fds[0]);
        std::vector<double> out = work();
        ssize_t ignored = ::write(fds[1], out.data(), out.size() * sizeof(double));
        (void)ignored;
        ::_exit(0);   // no destructors: the parent owns the process state
    }
    ::close(fds[1]);
    std::vector<double> got;
    double v;
    while (::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) got.push_back(v);
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return got;
}

inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

inline double minOf(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

} // namespace bench
