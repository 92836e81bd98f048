#pragma once
// Plays a parsed script against the running game, one frame at a time: the
// host calls beforeFrame() before every frame, and the player runs commands
// until one of them needs frames to pass (a wait, the frames inside a tap,
// drag or key press). Gestures follow the test harness: tap = down, frame,
// up, frame; drag = down, frame, one move per frame over the duration, up,
// frame; key = press, release, frame.
//
// On virtual time (headless) a wait of S seconds is the nearest whole number
// of 1/60 s frames; on real time (a window) it is S seconds of frame time.
#include <deque>
#include <string>
#include <vector>

#include "host/Script.h"

namespace host {

enum class TouchPhase { Began, Moved, Ended };

// What a script acts on; the session implements it, tests may fake it.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual void touch(TouchPhase phase, int id, const eng::Vec2& designPoint) = 0;
    virtual void key(const std::string& name) = 0;   // press and release
    virtual void background() = 0;
    virtual void foreground() = 0;
    virtual void javaAnswer(const std::string& classPath, const std::string& method, const std::string& value) = 0;
    virtual void remoteParameter(const std::string& name, const std::string& text) = 0;
    // False with a reason when the command could not be carried out.
    virtual bool store(const std::string& type, const std::string& key, const std::string& value,
                       std::string& error) = 0;
    virtual bool shot(const std::string& path, std::string& error) = 0;
    virtual bool dumpStore(const std::string& path, std::string& error) = 0;
    virtual void quit() = 0;
    // The game's ways in and service messages; a target without a game
    // answers that it has none.
    virtual bool online(const std::string& /*variant*/, std::string& error) {
        error = "no game to open the lobby in";
        return false;
    }
    virtual void notify(const std::string& /*name*/,
                        const std::vector<std::pair<std::string, std::string>>& /*fields*/) {}
    virtual bool protect(double /*seconds*/, std::string& error) {
        error = "no run to protect";
        return false;
    }
    // Typing into the text box being edited, and its return key.
    virtual bool type(const std::string& /*text*/, std::string& error) {
        error = "no text box is being edited";
        return false;
    }
    virtual void typeReturn() {}
};

class ScriptPlayer {
public:
    // `outDir`: where relative shot and dump-store files go ("" = as given).
    ScriptPlayer(std::vector<ScriptCommand> commands, ScriptTarget& target, bool virtualTime,
                 std::string sourceName, std::string outDir = "");

    // Runs what is due before a frame of dt seconds. False once the script
    // has ended (played out, quit, or failed): no frame is owed to it then.
    bool beforeFrame(double dt);

    bool finished() const { return m_finished; }
    bool failed() const { return !m_error.empty(); }
    bool quitRequested() const { return m_quit; }
    // "FILE:LINE: what failed"
    const std::string& error() const { return m_error; }
    // The line of the command that ran last (0 before the first).
    int currentLine() const { return m_line; }

    static int framesFor(double seconds);

private:
    struct Step {
        enum class Kind { Touch, Frames, Return } kind;
        TouchPhase phase = TouchPhase::Began;
        int id = 0;
        eng::Vec2 point;
        int frames = 0;
    };
    void execute(const ScriptCommand& cmd);
    std::string outputPath(const std::string& name) const;
    void fail(const ScriptCommand& cmd, const std::string& what);

    std::vector<ScriptCommand> m_commands;
    ScriptTarget& m_target;
    bool m_virtualTime;
    std::string m_sourceName;
    std::string m_outDir;
    size_t m_next = 0;
    std::deque<Step> m_steps;
    int m_framesLeft = 0;
    double m_secondsLeft = 0.0;
    bool m_finished = false;
    bool m_quit = false;
    int m_line = 0;
    std::string m_error;
};

} // namespace host
