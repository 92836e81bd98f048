#include "engine/platform/Device.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace eng {

namespace {

// The pinned clock is a whole start second plus the game time run since,
// kept apart so that many short frames add up without rounding drift.
struct ClockState {
    std::mutex mutex;
    bool pinned = false;
    std::time_t base = 0;
    double elapsed = 0.0;
    std::optional<LanguageType> language;
};

ClockState& state() {
    static ClockState s;
    return s;
}

LanguageType languageFromEnvironment() {
    // POSIX order of precedence for messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        if (strncasecmp(v, "zh", 2) == 0) return LanguageType::Chinese;
        if (strncasecmp(v, "en", 2) == 0 || strcmp(v, "C") == 0 || strncmp(v, "C.", 2) == 0 ||
            strcmp(v, "POSIX") == 0)
            return LanguageType::English;
        return LanguageType::Other;
    }
    return LanguageType::English;
}

} // namespace

std::time_t Device::now() {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The tolerance lets sixty frames of 1/60 s make a whole second.
    if (s.pinned) return s.base + static_cast<std::time_t>(std::floor(s.elapsed + 1e-6));
    return std::time(nullptr);
}

void Device::pinClock(std::optional<std::time_t> t) {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pinned = t.has_value();
    s.base = t.value_or(0);
    s.elapsed = 0.0;
}

void Device::advanceClock(double dt) {
    if (!(dt > 0.0)) return;
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.pinned) s.elapsed += dt;
}

std::tm Device::localTime() {
    std::time_t t = now();
    std::tm tm {};
    localtime_r(&t, &tm);
    return tm;
}

LanguageType Device::getCurrentLanguage() {
    ClockState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.language) return *s.language;
    }
    return languageFromEnvironment();
}

void Device::setLanguage(std::optional<LanguageType> lang) {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.language = lang;
}

} // namespace eng
