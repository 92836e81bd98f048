/*
 * Turns texts and JSON values from outside into plain values, with a defined answer for malformed
 * input instead of an exception or an overflow. A caller parses with parseJson, picks fields with
 * member and converts them with readText or readIntText, which reads its texts through atoiText
 * and clamps numbers the same way. The last two functions are yes-or-no checks, made before a text
 * becomes an address to open or part of a file name.
 */
#include "game/platform/RemoteText.h"

#include <cctype>
#include <climits>
#include <memory>

#include <json/reader.h>

#include "engine/base/Log.h"

namespace remotetext {

Json::Value parseJson(const std::string& text, bool* ok) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    bool parsed = false;
    if (!text.empty()) {
        try {
            parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
        } catch (const std::exception& e) {
            // The reader throws past its nesting limit; a remote text must
            // never end the game, so it counts as one that does not parse.
            eng::logWarning("remote JSON text of %zu bytes cannot be read (%s); ignored", text.size(), e.what());
            parsed = false;
        }
    }
    if (ok) *ok = parsed;
    // On failure the reader may already have filled part of root, so a fresh null value goes out
    // instead.
    if (!parsed) return Json::Value();
    return root;
}

int atoiText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        v = v * 10 + (text[i] - '0');
        // Stops as soon as v passes INT_MAX + 1, so a long run of digits cannot overflow v, and
        // "-2147483648" still comes out exact. For "4294967296" the loop ends with v at
        // 4294967296, which is clamped to INT_MAX below.
        if (v > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

int readIntText(const Json::Value& value, const char* defaultText, const char* what) {
    switch (value.type()) {
    case Json::nullValue: return atoiText(defaultText);
    case Json::stringValue: return atoiText(value.asString());
    case Json::booleanValue: return 0;
    case Json::intValue: {
        Json::Int64 v = value.asInt64();
        return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
    }
    case Json::uintValue: {
        Json::UInt64 v = value.asUInt64();
        return v > static_cast<Json::UInt64>(INT_MAX) ? INT_MAX : static_cast<int>(v);
    }
    case Json::realValue: {
        double d = value.asDouble();
        // NaN is the one value unequal to itself. It must leave here because converting it to int
        // is undefined; the bounds below are tested before the cast for the same reason.
        if (!(d == d)) return 0;
        if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
        if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
        return static_cast<int>(d);
    }
    default:
        eng::logWarning("remote value \"%s\" is not a number or text; using \"%s\"", what, defaultText);
        return atoiText(defaultText);
    }
}

std::string readText(const Json::Value& value, const std::string& fallback) {
    switch (value.type()) {
    case Json::stringValue: return value.asString();
    case Json::intValue: return std::to_string(value.asInt64());
    case Json::uintValue: return std::to_string(value.asUInt64());
    case Json::realValue: return value.asString();
    default: return fallback;
    }
}

const Json::Value& member(const Json::Value& object, const char* key) {
    // Static because a reference is returned and must outlive the call. The reference to a found
    // member lasts only as long as object does.
    static const Json::Value kNull;
    if (!object.isObject()) return kNull;
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : kNull;
}

bool isWebAddress(const std::string& address) {
    auto startsWithNoCase = [&](const char* prefix) {
        size_t n = std::char_traits<char>::length(prefix);
        if (address.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
        return true;
    };
    size_t hostStart;
    if (startsWithNoCase("https://")) hostStart = 8;
    else if (startsWithNoCase("http://")) hostStart = 7;
    else return false;
    // A host must follow, and no control characters or spaces anywhere.
    char first = address[hostStart];
    if (first == '/' || first == '?' || first == '#' || first == '@') return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool isPlainPackageName(const std::string& name) {
    if (name.empty() || name.front() == '.' || name.back() == '.') return false;
    // The previous character, kept to refuse two dots in a row: "a..b" fails at the second dot,
    // "a.b" passes.
    char prev = 0;
    for (char c : name) {
        bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
        if (!ok || (c == '.' && prev == '.')) return false;
        prev = c;
    }
    return true;
}

} // namespace remotetext
