#pragma once
// A play script: plain text, one command a line, '#' starts a comment line.
// The whole text is parsed before anything runs, so a bad line is reported
// with its number up front and nothing is half played.
//
//   wait S                 advance S seconds of frames
//   tap X Y                touch down and up again (design points, origin bottom left)
//   down|move|up ID X Y    one finger of a multi-touch gesture
//   drag X1 Y1 X2 Y2 S     press, move in a straight line for S seconds, release
//   key NAME               press and release a key as the phone has them: "back"
//                          (or "escape", "backspace") and "menu" (or "f1"); the
//                          game hears no other key
//   background|foreground  the app leaves or returns to the screen
//   java CLASS METHOD VAL  what the desktop Java side answers for that method
//                          ("java com/tovak/platform/ExitBridge exitGame no"
//                          answers the exit dialog)
//   remote NAME TEXT       a remote parameter (TEXT is the rest of the line)
//   store TYPE KEY VALUE   write the key-value store (bool int float double string)
//   shot FILE              PNG of the running scene
//   dump-store FILE        every stored key with its type and value, as JSON
//   online classic|survive from the main menu into the lobby of an online match
//   notify NAME [K=V ...]  post a service notification; with fields its payload
//                          is a dictionary of texts (V may be "quoted text")
//   protect S              the running run's heroes are protected S seconds
//   type TEXT              type TEXT (the rest of the line) into the text box
//                          being edited, then press return a frame later
//   quit                   end the game
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"

namespace host {

enum class ScriptOp {
    Wait, Tap, Down, Move, Up, Drag, Key, Background, Foreground,
    Java, Remote, Store, Shot, DumpStore, Quit,
    Online, Notify, Protect, Type,
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    int line = 0;            // 1-based line in the script text
    double seconds = 0.0;    // wait, drag
    int touchId = 0;         // down, move, up
    eng::Vec2 point;         // tap, down, move, up; drag start
    eng::Vec2 to;            // drag end
    std::string name;        // key name, Java class, remote name, store type, file
    std::string member;      // Java method, store key
    std::string value;       // Java answer, remote text, store value
    std::vector<std::pair<std::string, std::string>> fields;   // notify: the payload
};

struct ScriptError {
    int line = 0;
    std::string message;
};

class Script {
public:
    // Parses the whole text; false when any line is bad (all bad lines are
    // listed in errors(), the commands are then empty).
    bool parse(const std::string& text);
    // Reads and parses a file; an unreadable file is an error on line 0.
    bool load(const std::string& path);

    const std::vector<ScriptCommand>& commands() const { return m_commands; }
    const std::vector<ScriptError>& errors() const { return m_errors; }
    // "FILE:LINE: message", one a line.
    std::string describeErrors(const std::string& sourceName) const;

    // Key names a script may press: the engine's key names ("back", "escape",
    // "space", "a", "7", "left", "f1", ...), any case.
    static bool isKnownKeyName(const std::string& name);

private:
    std::vector<ScriptCommand> m_commands;
    std::vector<ScriptError> m_errors;
};

const char* scriptOpName(ScriptOp op);

} // namespace host
