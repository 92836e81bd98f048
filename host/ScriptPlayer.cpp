/*
 * Plays script commands as calls on a ScriptTarget, spread over frames. beforeFrame() first uses
 * up the frames owed, then the seconds owed, then the queued steps, and fetches the next command
 * once all three are spent. execute() acts on the target at once where it can and queues steps for
 * gestures and for whatever must wait a frame. A command that fails leaves its text in m_error,
 * which ends the script at the next fetch.
 */
#include "host/ScriptPlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace host {

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, ScriptTarget& target, bool virtualTime,
                           std::string sourceName, std::string outDir)
    : m_commands(std::move(commands)),
      m_target(target),
      m_virtualTime(virtualTime),
      m_sourceName(std::move(sourceName)),
      m_outDir(std::move(outDir)) {}

int ScriptPlayer::framesFor(double seconds) {
    // Written as a negation so that NaN gives 0 frames too. Rounding can also give 0: 0.5 s is 30
    // frames, 0.01 s is 1, but 0.008 s is 0.48 of a frame and so none.
    if (!(seconds > 0.0)) return 0;
    return int(std::lround(seconds * 60.0));
}

bool ScriptPlayer::beforeFrame(double dt) {
    if (m_finished) return false;
    for (;;) {
        if (m_framesLeft > 0) {
            --m_framesLeft;
            return true;
        }
        // The tolerance keeps a rounding residue from costing an extra frame. Overshoot is not
        // carried over: 0.05 s at 0.02 s a frame takes three frames, and the next wait assigns
        // m_secondsLeft afresh.
        if (m_secondsLeft > 1e-9) {
            m_secondsLeft -= dt;
            return true;
        }
        if (!m_steps.empty()) {
            Step s = m_steps.front();
            m_steps.pop_front();
            if (s.kind == Step::Kind::Frames)
                m_framesLeft = s.frames;
            else if (s.kind == Step::Kind::Return)
                m_target.typeReturn();
            else
                m_target.touch(s.phase, s.id, s.point);
            continue;
        }
        // Reached only with no step left, so a quit or a failure ends the script within the same
        // call and no further frame is asked for.
        if (m_next >= m_commands.size() || m_quit || failed()) {
            m_finished = true;
            return false;
        }
        execute(m_commands[m_next++]);
    }
}

std::string ScriptPlayer::outputPath(const std::string& name) const {
    // An absolute name is kept as it is; "a/b.png" with the output folder "out" becomes
    // "out/a/b.png".
    fs::path p(name);
    if (p.is_relative() && !m_outDir.empty()) p = fs::path(m_outDir) / p;
    return p.string();
}

void ScriptPlayer::fail(const ScriptCommand& cmd, const std::string& what) {
    m_error = m_sourceName + ":" + std::to_string(cmd.line) + ": " + scriptOpName(cmd.op) + " failed: " + what;
}

void ScriptPlayer::execute(const ScriptCommand& cmd) {
    m_line = cmd.line;
    auto frames = [this](int n) { m_steps.push_back({Step::Kind::Frames, TouchPhase::Began, 0, {}, n}); };
    auto touch = [this](TouchPhase phase, int id, const eng::Vec2& p) {
        m_steps.push_back({Step::Kind::Touch, phase, id, p, 0});
    };
    std::string error;
    switch (cmd.op) {
    case ScriptOp::Wait:
        // Setting the counters directly is sound because beforeFrame() calls execute() only when
        // both have run out and the queue is empty.
        if (m_virtualTime)
            m_framesLeft = framesFor(cmd.seconds);
        else
            m_secondsLeft = cmd.seconds;
        break;
    case ScriptOp::Tap:
        touch(TouchPhase::Began, 0, cmd.point);
        frames(1);
        touch(TouchPhase::Ended, 0, cmd.point);
        frames(1);
        break;
    case ScriptOp::Down:
        m_target.touch(TouchPhase::Began, cmd.touchId, cmd.point);
        break;
    case ScriptOp::Move:
        m_target.touch(TouchPhase::Moved, cmd.touchId, cmd.point);
        break;
    case ScriptOp::Up:
        m_target.touch(TouchPhase::Ended, cmd.touchId, cmd.point);
        break;
    case ScriptOp::Drag: {
        touch(TouchPhase::Began, 0, cmd.point);
        frames(1);
        // At least one move, so a drag of 0 s still travels to its end. A drag of 0.5 s makes 30
        // moves, the last at t = 1, and takes 32 frames with those after the press and the
        // release; this count is the same on real time.
        const int moves = std::max(1, framesFor(cmd.seconds));
        for (int i = 1; i <= moves; ++i) {
            float t = float(i) / float(moves);
            touch(TouchPhase::Moved, 0, cmd.point + (cmd.to - cmd.point) * t);
            frames(1);
        }
        touch(TouchPhase::Ended, 0, cmd.to);
        frames(1);
        break;
    }
    case ScriptOp::Key:
        m_target.key(cmd.name);
        frames(1);
        break;
    case ScriptOp::Background:
        m_target.background();
        break;
    case ScriptOp::Foreground:
        m_target.foreground();
        break;
    case ScriptOp::Java:
        m_target.javaAnswer(cmd.name, cmd.member, cmd.value);
        break;
    case ScriptOp::Remote:
        m_target.remoteParameter(cmd.name, cmd.value);
        break;
    case ScriptOp::Store:
        if (!m_target.store(cmd.name, cmd.member, cmd.value, error)) fail(cmd, error);
        break;
    case ScriptOp::Shot:
        if (!m_target.shot(outputPath(cmd.name), error)) fail(cmd, error);
        break;
    case ScriptOp::DumpStore:
        if (!m_target.dumpStore(outputPath(cmd.name), error)) fail(cmd, error);
        break;
    case ScriptOp::Online:
        if (!m_target.online(cmd.name, error)) fail(cmd, error);
        break;
    case ScriptOp::Notify:
        m_target.notify(cmd.name, cmd.fields);
        break;
    case ScriptOp::Protect:
        if (!m_target.protect(cmd.seconds, error)) fail(cmd, error);
        break;
    case ScriptOp::Type:
        if (!m_target.type(cmd.value, error)) {
            // Leaves before the return key is queued, so a failed command has no later effect.
            fail(cmd, error);
            break;
        }
        frames(1);
        m_steps.push_back({Step::Kind::Return, TouchPhase::Began, 0, {}, 0});
        frames(1);
        break;
    case ScriptOp::Quit:
        m_target.quit();
        m_quit = true;
        break;
    }
}

} // namespace host
