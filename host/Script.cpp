/*
 * Turns the text of a script into a list of checked commands, or into a list of errors with their
 * line numbers. Each line that is neither blank nor a comment is matched against a table of
 * command words, then split again into as many words as that command takes, and its values are
 * checked. The helpers report failure as a message and success as an empty text, which is passed
 * up unchanged. Reading goes on after a bad line so that one pass reports them all, but a single
 * error empties the command list.
 */
#include "host/Script.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "engine/events/KeyCode.h"

namespace host {
namespace {

// Covers the carriage return, so files with Windows line ends parse the same: getline leaves it on
// the line and the trimming removes it.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Splits off the first `count` words; whatever follows (leading blanks
// removed, trailing ones trimmed) is the rest of the line.
struct Words {
    std::vector<std::string> words;
    std::string rest;
};

// split("java A b  c  d ", 3) gives the words java, A and b and the rest "c  d": blanks inside the
// rest are kept. A short line gives fewer words than asked for, so callers must check the size
// before indexing.
Words split(const std::string& line, size_t count) {
    Words out;
    size_t i = 0;
    const size_t n = line.size();
    while (out.words.size() < count) {
        while (i < n && isSpace(line[i])) ++i;
        if (i >= n) break;
        size_t start = i;
        while (i < n && !isSpace(line[i])) ++i;
        out.words.push_back(line.substr(start, i - start));
    }
    while (i < n && isSpace(line[i])) ++i;
    size_t end = n;
    while (end > i && isSpace(line[end - 1])) --end;
    out.rest = line.substr(i, end - i);
    return out;
}

// from_chars does not depend on the locale and takes no leading plus, which is why one is skipped
// by hand. The whole text must be used up, so "1.5s" fails. It does read "inf" and "nan", and
// isfinite refuses those.
bool parseNumber(const std::string& text, double& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && std::isfinite(out);
}

// A number too large for long long fails through the error code instead of wrapping. Callers
// narrow the range further.
bool parseInt(const std::string& text, long long& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && first != last;
}

// Changes ASCII letters only; other bytes, such as those of UTF-8 text, pass through untouched.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

struct OpName {
    const char* name;
    ScriptOp op;
};
// Read in both directions: parseLine goes from word to op, scriptOpName from op to word. A new
// command needs an entry here and a case in parseLine. Words are compared exactly, so "Tap" is
// unknown.
constexpr OpName kOps[] = {
    {"wait", ScriptOp::Wait},     {"tap", ScriptOp::Tap},
    {"down", ScriptOp::Down},     {"move", ScriptOp::Move},
    {"up", ScriptOp::Up},         {"drag", ScriptOp::Drag},
    {"key", ScriptOp::Key},       {"background", ScriptOp::Background},
    {"foreground", ScriptOp::Foreground}, {"java", ScriptOp::Java},
    {"remote", ScriptOp::Remote}, {"store", ScriptOp::Store},
    {"shot", ScriptOp::Shot},     {"dump-store", ScriptOp::DumpStore},
    {"quit", ScriptOp::Quit},     {"online", ScriptOp::Online},
    {"notify", ScriptOp::Notify}, {"protect", ScriptOp::Protect},
    {"type", ScriptOp::Type},
};

// K=V words of a notify line; V may be a "quoted text" holding blanks.
std::string parseFields(const std::string& text, std::vector<std::pair<std::string, std::string>>& out) {
    // For example, a=1 b="x y" c= gives the pairs a and 1, b and "x y", c and an empty text.
    // Repeated keys are all kept, in their order.
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        while (i < n && isSpace(text[i])) ++i;
        if (i >= n) break;
        const size_t start = i;
        while (i < n && text[i] != '=' && !isSpace(text[i])) ++i;
        // The key ends at the first equals sign, so a=b=c has the key a and the value b=c. The
        // test against `start` refuses a field without a key, such as "=5".
        if (i >= n || text[i] != '=' || i == start)
            return "bad field '" + text.substr(start, i - start) + "', expected KEY=VALUE";
        std::string key = text.substr(start, i - start);
        ++i;
        std::string value;
        if (i < n && text[i] == '"') {
            // There is no escape character: the next quote ends the value, so a quoted value
            // cannot itself hold a quote.
            const size_t close = text.find('"', i + 1);
            if (close == std::string::npos) return "unclosed quote in the value of " + key;
            value = text.substr(i + 1, close - i - 1);
            i = close + 1;
            // Without this test b="x"y would quietly start a new field at the y.
            if (i < n && !isSpace(text[i])) return "text after the quoted value of " + key;
        } else {
            const size_t vs = i;
            while (i < n && !isSpace(text[i])) ++i;
            value = text.substr(vs, i - vs);
        }
        out.emplace_back(std::move(key), std::move(value));
    }
    return "";
}

// Parses one non-empty, non-comment line; answers an error message or "".
std::string parseLine(const std::string& line, ScriptCommand& cmd) {
    // The first word exists because Script::parse skips blank lines before calling; a blank line
    // here would index an empty list.
    Words head = split(line, 1);
    const std::string& word = head.words[0];
    bool known = false;
    for (const OpName& o : kOps) {
        if (word == o.name) {
            cmd.op = o.op;
            known = true;
            break;
        }
    }
    if (!known) return "unknown command '" + word + "'";

    // Reads exactly `count` words and nothing after them.
    auto exact = [&](size_t count, const char* usage, Words& w) -> std::string {
        // One more than `count`, since the command word takes place 0 and the arguments start at
        // 1. "tap 1 2 3" leaves "3" in the rest and is refused.
        w = split(line, count + 1);
        if (w.words.size() < count + 1) return std::string("too few arguments, expected: ") + usage;
        if (!w.rest.empty()) return std::string("too many arguments, expected: ") + usage;
        return "";
    };
    auto number = [](const std::string& text, const char* what, double& out) -> std::string {
        if (!parseNumber(text, out)) return std::string("bad ") + what + " '" + text + "'";
        return "";
    };
    auto touchId = [](const std::string& text, int& out) -> std::string {
        // Read into the wide type and range-checked before the cast, so the conversion to int
        // cannot change the value.
        long long v = 0;
        if (!parseInt(text, v) || v < 0 || v > 1000) return "bad touch id '" + text + "' (0..1000)";
        out = int(v);
        return "";
    };
    // `out` is written only when both numbers are good, and the message names the coordinate that
    // failed first.
    auto point = [&](const std::string& x, const std::string& y, eng::Vec2& out) -> std::string {
        double px = 0, py = 0;
        if (auto e = number(x, "x", px); !e.empty()) return e;
        if (auto e = number(y, "y", py); !e.empty()) return e;
        out = eng::Vec2(float(px), float(py));
        return "";
    };

    Words w;
    std::string err;
    switch (cmd.op) {
    case ScriptOp::Wait:
        // The assignment inside the test also fills `w`. It has to come before any use of w.words,
        // as it guarantees that the words indexed below exist. The other cases follow the same
        // pattern.
        if (!(err = exact(1, "wait SECONDS", w)).empty()) return err;
        if (!(err = number(w.words[1], "seconds", cmd.seconds)).empty()) return err;
        // Zero is allowed here, unlike for protect.
        if (cmd.seconds < 0) return "seconds must not be negative";
        return "";
    case ScriptOp::Tap:
        if (!(err = exact(2, "tap X Y", w)).empty()) return err;
        return point(w.words[1], w.words[2], cmd.point);
    case ScriptOp::Down:
    case ScriptOp::Move:
    case ScriptOp::Up:
        if (!(err = exact(3, "down|move|up ID X Y", w)).empty()) return err;
        if (!(err = touchId(w.words[1], cmd.touchId)).empty()) return err;
        return point(w.words[2], w.words[3], cmd.point);
    case ScriptOp::Drag:
        if (!(err = exact(5, "drag X1 Y1 X2 Y2 SECONDS", w)).empty()) return err;
        if (!(err = point(w.words[1], w.words[2], cmd.point)).empty()) return err;
        if (!(err = point(w.words[3], w.words[4], cmd.to)).empty()) return err;
        if (!(err = number(w.words[5], "seconds", cmd.seconds)).empty()) return err;
        if (cmd.seconds < 0) return "seconds must not be negative";
        return "";
    case ScriptOp::Key:
        if (!(err = exact(1, "key NAME", w)).empty()) return err;
        // Key names may be typed in any case and are stored in lower case, while the error message
        // shows the word as it was typed.
        cmd.name = lower(w.words[1]);
        if (!Script::isKnownKeyName(cmd.name)) return "unknown key '" + w.words[1] + "'";
        return "";
    case ScriptOp::Background:
    case ScriptOp::Foreground:
    case ScriptOp::Quit:
        return exact(0, scriptOpName(cmd.op), w);
    case ScriptOp::Java:
        // The value is the rest of the line, so it may hold blanks: "java A b hello world"
        // delivers "hello world". Unlike remote, it must not be empty.
        w = split(line, 3);
        if (w.words.size() < 3 || w.rest.empty()) return "too few arguments, expected: java CLASS METHOD VALUE";
        cmd.name = w.words[1];
        cmd.member = w.words[2];
        cmd.value = w.rest;
        return "";
    case ScriptOp::Remote:
        w = split(line, 2);
        if (w.words.size() < 2) return "too few arguments, expected: remote NAME TEXT";
        cmd.name = w.words[1];
        cmd.value = w.rest;   // may be empty: the parameter is then delivered empty
        return "";
    case ScriptOp::Store: {
        w = split(line, 3);
        if (w.words.size() < 3) return "too few arguments, expected: store TYPE KEY VALUE";
        cmd.name = w.words[1];
        cmd.member = w.words[2];
        cmd.value = w.rest;
        const std::string& type = cmd.name;
        // Leaves before the checks below, so a string may be empty or hold blanks; the other types
        // need exactly one word.
        if (type == "string") return "";
        if (cmd.value.empty()) return "too few arguments, expected: store TYPE KEY VALUE";
        if (cmd.value.find_first_of(" \t") != std::string::npos) return "too many arguments for a " + type + " value";
        if (type == "bool") {
            std::string v = lower(cmd.value);
            // Brings the accepted spellings down to two, so "TRUE" and "1" are both stored as
            // "true". Numbers keep the text as typed.
            if (v == "true" || v == "1") cmd.value = "true";
            else if (v == "false" || v == "0") cmd.value = "false";
            else return "bad bool '" + cmd.value + "' (true or false)";
            return "";
        }
        if (type == "int") {
            long long v = 0;
            if (!parseInt(cmd.value, v) || v < INT32_MIN || v > INT32_MAX) return "bad int '" + cmd.value + "'";
            return "";
        }
        if (type == "float" || type == "double") {
            // The parsed number is dropped: only the check counts, and the command carries the
            // value as text.
            double v = 0;
            return number(cmd.value, type.c_str(), v);
        }
        return "unknown store type '" + type + "' (bool int float double string)";
    }
    case ScriptOp::Online:
        if (!(err = exact(1, "online classic|survive", w)).empty()) return err;
        cmd.name = lower(w.words[1]);
        if (cmd.name != "classic" && cmd.name != "survive") return "online takes classic or survive, not '" + w.words[1] + "'";
        return "";
    case ScriptOp::Notify:
        w = split(line, 2);
        if (w.words.size() < 2) return "too few arguments, expected: notify NAME [KEY=VALUE ...]";
        cmd.name = w.words[1];
        // A line without fields is valid and gives an empty list.
        return parseFields(w.rest, cmd.fields);
    case ScriptOp::Protect:
        if (!(err = exact(1, "protect SECONDS", w)).empty()) return err;
        if (!(err = number(w.words[1], "seconds", cmd.seconds)).empty()) return err;
        if (!(cmd.seconds > 0)) return "seconds must be above zero";
        return "";
    case ScriptOp::Type:
        // Blanks inside the text are kept, but those before and after it are lost to the trimming
        // in split.
        w = split(line, 1);
        if (w.rest.empty()) return "missing text, expected: type TEXT";
        cmd.value = w.rest;
        return "";
    case ScriptOp::Shot:
    case ScriptOp::DumpStore:
        // Taking the rest of the line instead of one word allows file names with blanks.
        w = split(line, 1);
        if (w.rest.empty()) return std::string("missing file, expected: ") + scriptOpName(cmd.op) + " FILE";
        cmd.name = w.rest;
        return "";
    }
    // Reached only by an op that is listed in kOps but has no case above.
    return "unhandled command";
}

} // namespace

// The answer points at a literal in the table, so it stays valid for the whole run and must not be
// freed.
const char* scriptOpName(ScriptOp op) {
    for (const OpName& o : kOps)
        if (o.op == op) return o.name;
    return "?";
}

// The name is passed on as given; parseLine puts it in lower case before asking. NONE serves as
// the mark for "not found", so a name that maps to it cannot be used in a script.
bool Script::isKnownKeyName(const std::string& name) {
    return eng::keyCodeFromName(name.c_str()) != eng::KeyCode::NONE;
}

bool Script::parse(const std::string& text) {
    // Both lists are cleared, so one Script can parse again without keeping results of the last
    // text.
    m_commands.clear();
    m_errors.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so the numbers match those of a
        // text editor, starting at 1.
        ++number;
        size_t i = 0;
        while (i < line.size() && isSpace(line[i])) ++i;
        // A # opens a comment only as the first character after blanks. In "tap 1 2 # here" it
        // counts as a further argument and the line is refused.
        if (i == line.size() || line[i] == '#') continue;
        ScriptCommand cmd;
        cmd.line = number;
        std::string err = parseLine(line, cmd);
        if (!err.empty())
            m_errors.push_back({number, err});
        else
            m_commands.push_back(std::move(cmd));
    }
    if (!m_errors.empty()) m_commands.clear();
    return m_errors.empty();
}

bool Script::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_commands.clear();
        m_errors = {{0, "cannot read the script"}};
        return false;
    }
    std::ostringstream text;
    // An empty file sets the fail bit on `text`, but str() still answers an empty text, which
    // parses to no commands and success.
    text << in.rdbuf();
    return parse(text.str());
}

// Gives one line per error, such as "a.txt:3: bad x 'q'", in the order of the script, and an empty
// text when there are none.
std::string Script::describeErrors(const std::string& sourceName) const {
    std::string out;
    for (const ScriptError& e : m_errors)
        out += sourceName + ":" + std::to_string(e.line) + ": " + e.message + "\n";
    return out;
}

} // namespace host
