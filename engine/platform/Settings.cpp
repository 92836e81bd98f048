/*
 * Holds key/value text read from one file and turns it into typed values only when asked. load
 * fills the map, set and clear change it directly, and the typed getters parse the stored text on
 * each call, falling back to the caller's default when the key is missing or its text does not
 * parse. A rejected value is logged by key only, so its text stays out of the log.
 */
#include "engine/platform/Settings.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <strings.h>

#include "engine/base/Log.h"

namespace eng {

namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

} // namespace

Settings* Settings::getInstance() {
    static Settings instance;
    return &instance;
}

bool Settings::load(const std::string& path) {
    // Cleared before the file is opened, so a reload also drops values added with set, even when
    // the file turns out to be missing.
    m_values.clear();
    std::ifstream in(path);
    if (!in) {
        log("settings: no file at %s, using defaults", path.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        size_t eq = t.find('=');
        // Only the first '=' splits the line: "a = b=c" gives key "a" and value "b=c". A line
        // without '=' yields an empty key and so shares the warning below.
        std::string key = eq == std::string::npos ? std::string() : trim(t.substr(0, eq));
        if (key.empty()) {
            // The line itself may hold a secret: name only where it is.
            logWarning("settings: %s line %d is not \"key = value\"; ignored", path.c_str(), number);
            continue;
        }
        // A repeated key keeps its last value, and "key =" stores an empty string, which has()
        // still counts as present.
        m_values[key] = trim(t.substr(eq + 1));
    }
    return true;
}

void Settings::set(const std::string& key, const std::string& value) { m_values[key] = value; }

void Settings::clear() { m_values.clear(); }

bool Settings::has(const std::string& key) const { return m_values.count(key) != 0; }

std::string Settings::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

int Settings::getInt(const std::string& key, int defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const char* text = it->second.c_str();
    char* end = nullptr;
    errno = 0;
    // Decimal, or hexadecimal with 0x (never octal: "010" is ten).
    bool hex = (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ||
               ((text[0] == '-' || text[0] == '+') && text[1] == '0' && (text[2] == 'x' || text[2] == 'X'));
    long long v = std::strtoll(text, &end, hex ? 16 : 10);
    // Catches empty text, trailing characters as in "12abc", and anything outside 32 bits. Parsing
    // into the wider long long is what lets 3000000000 be seen as out of range.
    if (end == text || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) {
        logWarning("settings: %s is not an integer; using its default", key.c_str());
        return defaultValue;
    }
    return static_cast<int>(v);
}

double Settings::getDouble(const std::string& key, double defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const char* text = it->second.c_str();
    char* end = nullptr;
    double v = std::strtod(text, &end);
    // isfinite turns away "inf" and "nan" as well as overflow such as "1e999".
    if (end == text || *end != '\0' || !std::isfinite(v)) {
        logWarning("settings: %s is not a number; using its default", key.c_str());
        return defaultValue;
    }
    return v;
}

bool Settings::getBool(const std::string& key, bool defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const char* v = it->second.c_str();
    for (const char* yes : {"1", "true", "yes", "on"})
        if (strcasecmp(v, yes) == 0) return true;
    for (const char* no : {"0", "false", "no", "off"})
        if (strcasecmp(v, no) == 0) return false;
    logWarning("settings: %s is not a yes/no value; using its default", key.c_str());
    return defaultValue;
}

} // namespace eng
