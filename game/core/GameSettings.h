#pragma once
// Constants every unit of the game sees, and the build/install settings the
// game reads (keys, secrets, links). Settings come from eng::Settings; a
// missing or malformed value falls back to the built-in default with one log
// line that never shows the value.
#include <array>
#include <cstdint>
#include <string>

inline constexpr float kDesignWidth = 680.f;
inline constexpr float kDesignHeight = 1136.f;

// Setting names.
inline constexpr const char* kSettingSaveKey = "save.key";              // 8 ASCII characters
inline constexpr const char* kSettingSheetKey = "sheet.key";            // four 32-bit numbers
inline constexpr const char* kSettingAnalyticsKey = "ANALYTICS_APP_KEY"; // 24 hexadecimal digits
inline constexpr const char* kSettingStoreUrl = "store.url";            // the game's store page
inline constexpr const char* kSettingSocialUrl = "social.url";          // the maker's social page

class GameSettings {
public:
    // The save file's DES key: exactly 8 ASCII characters.
    static std::string saveFileKey();
    // The texture-archive key of the sprite sheets.
    static std::array<uint32_t, 4> sheetKey();
    static std::string analyticsAppKey();
    static std::string storePageUrl();
    static std::string socialPageUrl();
};
