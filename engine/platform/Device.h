#pragma once
// What the game asks of the device: the wall clock and the language.
// Both can be pinned (tests, scripted runs with --date and --lang).
#include <ctime>
#include <optional>
#include <string>

namespace eng {

enum class LanguageType { English, Chinese, Other };

class Device {
public:
    // Seconds since the epoch, as the game sees them.
    static std::time_t now();
    // Pins the clock the game sees; nullopt follows the real clock again.
    // A pinned clock moves on with the Director's frames (see advanceClock).
    static void pinClock(std::optional<std::time_t> t);
    // Moves a pinned clock on by dt seconds of game time.
    static void advanceClock(double dt);
    // Local calendar time of now() (tm_year since 1900, tm_mon 0..11).
    static std::tm localTime();

    static LanguageType getCurrentLanguage();
    static void setLanguage(std::optional<LanguageType> lang);
};

} // namespace eng
