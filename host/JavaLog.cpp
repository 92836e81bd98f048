/*
 * Formats Java calls and native callbacks as single JSON lines, writes them to a file or stream,
 * and reads scripted answers and remote parameters from text. The formatting functions keep no
 * state; JavaLogFile guards its output with a mutex. Scripted answers are converted by the return
 * type at the end of the method's signature, so that a text becomes the kind of value the caller
 * expects.
 */
#include "host/JavaLog.h"

#include <json/json.h>

#include <charconv>
#include <cstdint>
#include <sstream>

#include "engine/base/Log.h"
#include "game/platform/RemoteText.h"

namespace host {

// "(I)Z" gives "Z". A signature without ')' gives an empty type, which the answer reader treats as
// plain text.
std::string javaReturnType(const std::string& signature) {
    size_t close = signature.find(')');
    return close == std::string::npos ? "" : signature.substr(close + 1);
}

namespace {

// Empty indentation keeps the value on one line, which the one-line-per-call log depends on; UTF-8
// output leaves Chinese text readable instead of escaped.
std::string compact(const Json::Value& v) {
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    b["emitUTF8"] = true;
    return Json::writeString(b, v);
}

Json::Value toJson(const eng::JavaValue& v, bool redactMaps) {
    struct Visitor {
        bool redact;
        Json::Value operator()(std::monostate) const { return Json::Value(); }
        Json::Value operator()(bool b) const { return Json::Value(b); }
        Json::Value operator()(int32_t i) const { return Json::Value(i); }
        Json::Value operator()(int64_t i) const { return Json::Value(Json::Int64(i)); }
        Json::Value operator()(const std::string& s) const { return Json::Value(s); }
        Json::Value operator()(const eng::JavaStringMap& m) const {
            // Maps carry the ad networks' ids and signatures.
            Json::Value o(Json::objectValue);
            // Keys stay visible and empty values stay empty, so the log still shows which entries
            // were filled in.
            for (const auto& [k, val] : m) o[k] = redact ? Json::Value(val.empty() ? "" : "***") : Json::Value(val);
            return o;
        }
        Json::Value operator()(const eng::JavaObject& obj) const {
            Json::Value o(Json::objectValue);
            o["object"] = Json::Int64(obj.handle);
            return o;
        }
    };
    return std::visit(Visitor{redactMaps}, v);
}

} // namespace

std::string javaCallLogLine(const std::string& classPath, const std::string& method, const std::string& signature,
                            const eng::JavaObject* object, const std::vector<eng::JavaValue>& args,
                            const eng::JavaCallResult& result) {
    Json::Value line(Json::objectValue);
    line["class"] = classPath;
    line["method"] = method;
    line["signature"] = signature;
    if (object) line["object"] = Json::Int64(object->handle);
    Json::Value jargs(Json::arrayValue);
    // Maps are masked in the arguments only; the answer below is written in full.
    for (const auto& a : args) jargs.append(toJson(a, true));
    line["args"] = jargs;
    line["found"] = result.found;
    // A missing method logs the text "not found", which a String method could also answer; the
    // "found" field tells the two apart.
    line["answer"] = result.found ? toJson(result.value, false) : Json::Value("not found");
    return compact(line);
}

std::string javaNativeLogLine(const std::string& name, const std::string& argsJson) {
    Json::Value line(Json::objectValue);
    line["native"] = name;
    bool parsed = false;
    // The arguments are parsed so that they nest as JSON instead of appearing as an escaped
    // string. If they do not parse, the line is written without "args".
    Json::Value args = remotetext::parseJson(argsJson, &parsed);
    if (parsed) line["args"] = args;
    return compact(line);
}

namespace {

// A scripted answer read by the method's return type ("V", "Z", "I", ...);
// false when the text does not fit it.
bool javaAnswerFromText(const std::string& type, const std::string& text, eng::JavaValue& out) {
    if (type == "V") {
        out = std::monostate{};
        return true;
    }
    if (type == "Z") {
        if (text == "true" || text == "1") out = true;
        else if (text == "false" || text == "0") out = false;
        else return false;
        return true;
    }
    // Object types other than String are read as a handle number.
    if (type == "I" || type == "J" || (type.size() > 1 && type[0] == 'L' && type != "Ljava/lang/String;")) {
        int64_t v = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be a number: "7x", "+7" and an empty text are refused.
        if (ec != std::errc() || ptr != text.data() + text.size()) return false;
        if (type == "I") {
            // 3000000000 does not fit "I" and is refused, but is accepted for "J".
            if (v < INT32_MIN || v > INT32_MAX) return false;
            out = int32_t(v);
        } else if (type == "J") {
            out = v;
        } else {
            out = eng::JavaObject{v};
        }
        return true;
    }
    out = text;
    return true;
}

} // namespace

// If the text does not fit, the result stays as the caller passed it. "not-found" has no special
// meaning here, so the caller has to handle it beforehand.
void applyScriptedAnswer(const std::string& classPath, const std::string& method, const std::string& signature,
                         const std::string& text, eng::JavaCallResult& result) {
    eng::JavaValue v;
    if (javaAnswerFromText(javaReturnType(signature), text, v)) {
        result.found = true;
        result.value = std::move(v);
    } else {
        eng::logWarning("desktop: scripted answer '%s' does not fit %s.%s%s", text.c_str(), classPath.c_str(),
                        method.c_str(), signature.c_str());
    }
}

// Merges into the map: names in the file replace existing ones and others stay. On failure the map
// is untouched.
bool readRemoteParameters(const std::string& path, std::map<std::string, std::string>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        eng::logWarning("desktop: cannot read remote parameters '%s'", path.c_str());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    bool parsed = false;
    Json::Value root = remotetext::parseJson(text.str(), &parsed);
    if (!parsed || !root.isObject()) {
        eng::logWarning("desktop: remote parameters '%s' are not a JSON object of name -> text", path.c_str());
        return false;
    }
    for (const std::string& name : root.getMemberNames()) {
        const Json::Value& v = root[name];
        // Values that are not strings are kept as their JSON text, so 5 becomes "5".
        out[name] = v.isString() ? v.asString() : compact(v);
    }
    return true;
}

// An existing file is emptied. On failure output is switched off, even if a stream was set before.
bool JavaLogFile::open(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_file.open(path, std::ios::binary | std::ios::trunc);
    if (!m_file) {
        eng::logError("desktop: cannot write the Java log '%s'", path.c_str());
        m_out = nullptr;
        return false;
    }
    m_out = &m_file;
    return true;
}

// The stream is not owned and must outlive its use here; null turns logging off.
void JavaLogFile::setStream(std::ostream* out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_out = out;
}

// The lock keeps lines from different threads whole, and the flush after each line keeps earlier
// lines if the process dies.
void JavaLogFile::write(const std::string& line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_out) return;
    *m_out << line << '\n';
    m_out->flush();
}

} // namespace host
