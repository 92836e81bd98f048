// brisko: the game in a window, or headless on virtual time from a script.
// Exit status: 0 played out, 1 the run failed, 2 a bad command line or script.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL.h>

#include "engine/base/Log.h"
#include "host/Options.h"
#include "host/Script.h"
#include "host/ScriptPlayer.h"
#include "host/Session.h"
#include "host/Window.h"

namespace fs = std::filesystem;
using namespace host;

namespace {

// Turns the command line into one Session and steps that session frame by frame until it ends.
// main settles options, paths and the script first, so bad input returns 2 before a session
// exists. runHeadless or runWindow then builds, starts and steps the session, and finish turns the
// script's outcome into the exit status. Headless frames get a fixed step and do not wait for a
// clock; window frames get measured time.
constexpr double kHeadlessFrame = 1.0 / 60.0;

// The /proc link names the running binary even when argv[0] is a bare name found through PATH. If
// it can't be read, argv[0] is made absolute against the current directory; a null argv[0] gives
// "".
std::string executablePath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.string();
    return argv0 ? fs::absolute(argv0, ec).string() : "";
}

bool loadScript(const std::string& path, Script& script) {
    if (script.load(path)) return true;
    std::fputs(script.describeErrors(path).c_str(), stderr);
    return false;
}

// The player is null in a window without a script. Only a failed script gives status 1; a game
// that ends before its script does is logged and still returns 0.
int finish(Session& session, const ScriptPlayer* player) {
    int status = 0;
    if (player && player->failed()) {
        std::fprintf(stderr, "%s\n", player->error().c_str());
        status = 1;
    } else if (player && !player->finished() && session.isEnded()) {
        eng::log("brisko: the game ended at script line %d", player->currentLine());
    }
    session.shutDown();
    return status;
}

int runHeadless(const Options& options, const Script& script) {
    Session session(options, true);
    std::string error;
    if (!session.start(error)) {
        std::fprintf(stderr, "brisko: %s\n", error.c_str());
        return 1;
    }
    ScriptPlayer player(script.commands(), session, true, options.scriptPath, options.outDir);
    while (!session.isEnded() && player.beforeFrame(kHeadlessFrame)) session.frame(kHeadlessFrame);
    return finish(session, &player);
}

// Locals die in reverse order, so the session is gone before the window whose renderer it was
// given.
int runWindow(const Options& options, const Script* script) {
    Window window;
    std::string error;
    if (!window.open(error)) {
        std::fprintf(stderr, "brisko: %s\n", error.c_str());
        return 1;
    }
    Session session(options, false);
    // The phone's screen: decided once, from the window as it opened.
    const eng::Size screen = window.screenSize();
    session.setFrameSize(screen.width, screen.height);
    session.setRenderer(window.renderer());
    session.setClipboard([](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
    if (!session.start(error)) {
        std::fprintf(stderr, "brisko: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<ScriptPlayer> player;
    if (script) player = std::make_unique<ScriptPlayer>(script->commands(), session, false, options.scriptPath, options.outDir);

    uint64_t last = SDL_GetPerformanceCounter();
    const double freq = double(SDL_GetPerformanceFrequency());
    while (!session.isEnded()) {
        const uint64_t start = SDL_GetPerformanceCounter();
        // Real time, but a stall (a debugger, a dragged window) is not a
        // leap the game has to catch up with.
        double dt = double(start - last) / freq;
        last = start;
        // The excess is dropped, not saved up: after a 3 s stall the game advances 0.1 s, and the
        // next frame measures from this one's start.
        if (dt > 0.1) dt = 0.1;
        if (!window.pumpEvents(session)) break;
        // Unlike the headless loop, a finished script does not end the run: the game plays on
        // until the session ends or pumpEvents returns false.
        if (player && !player->finished()) {
            player->beforeFrame(dt);
            if (player->failed()) break;
        }
        session.frame(dt);
        Window::paceFrame(start);
    }
    return finish(session, player.get());
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::fprintf(stderr, "brisko: %s\n%s", error.c_str(), Options::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(Options::usage().c_str(), stdout);
        return 0;
    }
    const std::string exe = executablePath(argc > 0 ? argv[0] : nullptr);
    options.resolve([](const char* name) -> const char* { return std::getenv(name); }, exe);

    bool headless = options.headless;
    std::string why;
    // With --headless the display is not probed and the reason stays empty, which is how the
    // messages below tell the two cases apart.
    if (!headless && !Window::displayAvailable(why)) headless = true;

    if (headless && options.scriptPath.empty()) {
        // No script to play: the bundled demo, on a fresh install of its own,
        // so a demo never touches the player's progress.
        options.scriptPath = Options::findDemoScript(exe);
        if (options.scriptPath.empty()) {
            std::fprintf(stderr, "brisko: %s and no demo script was found; pass --headless --script FILE\n",
                         why.empty() ? "headless" : why.c_str());
            return 2;
        }
        const fs::path run = fs::path(options.dataDir) / "demo-run";
        std::error_code ec;
        fs::remove_all(run, ec);
        fs::create_directories(run, ec);
        // Redirected before the session is built from these options. Default screenshots lie
        // inside the same directory, so the next demo run wipes them too.
        options.dataDir = run.string();
        if (options.outDir.empty()) options.outDir = (run / "shots").string();
        std::printf("brisko: %s; playing the demo headless, screenshots in %s\n",
                    why.empty() ? "no window asked for" : why.c_str(), options.outDir.c_str());
        std::fflush(stdout);
    }

    Script script;
    if (!options.scriptPath.empty() && !loadScript(options.scriptPath, script)) return 2;

    if (headless) return runHeadless(options, script);
    const int status = runWindow(options, options.scriptPath.empty() ? nullptr : &script);
    // By now runWindow has returned and its window is destroyed.
    SDL_Quit();
    return status;
}
