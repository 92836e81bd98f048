/*
 * Hands out the game's keys and links from the settings, in the form the callers use. The key
 * getters check length and characters, or number format, before they return a value, while the two
 * links go out as stored. Nothing is cached, so each call reads its setting again and a bad key
 * logs again.
 */
#include "game/core/GameSettings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

namespace {

constexpr const char* kDefaultSaveKey = "mopat903";
// Has to satisfy parseSheetKey, because sheetKey does not check the result when it falls back to
// this text.
constexpr const char* kDefaultSheetKey = "0x6B1A2C3D,0x11E4F5A6,0x9C8B7A65,0x2F3E4D5C";
constexpr const char* kDefaultAnalyticsKey = "5f3a9c1e7b2d4a6f8e0c1b3d";
constexpr const char* kDefaultStoreUrl = "market://details?id=com.tovak.brisko";
constexpr const char* kDefaultSocialUrl = "http://www.tovakgame.com/";

// Reads exactly four numbers parted by commas, with blanks or tabs allowed around each. On failure
// out may already hold the first numbers.
bool parseSheetKey(const std::string& text, std::array<uint32_t, 4>& out) {
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        size_t comma = text.find(',', pos);
        // A comma must follow the first three numbers and none the fourth, so three or five
        // numbers are refused.
        if ((i < 3) != (comma != std::string::npos)) return false;
        std::string part = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        size_t b = part.find_first_not_of(" \t");
        size_t e = part.find_last_not_of(" \t");
        if (b == std::string::npos) return false;
        part = part.substr(b, e - b + 1);
        // strtoull would accept "-1" and wrap it to a huge value, so signs are refused beforehand.
        if (part[0] == '-' || part[0] == '+') return false;
        // strtoull sets errno on overflow but does not clear it on success.
        errno = 0;
        char* end = nullptr;
        // Base 0 goes by the prefix: "0x10", "020" and "16" all read as 16.
        unsigned long long v = std::strtoull(part.c_str(), &end, 0);
        if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull) return false;
        out[i] = static_cast<uint32_t>(v);
        pos = comma + 1;
    }
    return true;
}

} // namespace

std::string GameSettings::saveFileKey() {
    std::string key = eng::Settings::getInstance()->getString(kSettingSaveKey, kDefaultSaveKey);
    bool ok = key.size() == 8;
    for (unsigned char c : key) ok = ok && c >= 0x20 && c < 0x7F;
    if (!ok) {
        eng::logWarning("setting %s is not 8 ASCII characters; the built-in save key is used", kSettingSaveKey);
        return kDefaultSaveKey;
    }
    return key;
}

std::array<uint32_t, 4> GameSettings::sheetKey() {
    std::array<uint32_t, 4> key{};
    std::string text = eng::Settings::getInstance()->getString(kSettingSheetKey, kDefaultSheetKey);
    if (!parseSheetKey(text, key)) {
        eng::logWarning("setting %s is not four 32-bit numbers; the built-in sheet key is used", kSettingSheetKey);
        parseSheetKey(kDefaultSheetKey, key);
    }
    return key;
}

std::string GameSettings::analyticsAppKey() {
    std::string key = eng::Settings::getInstance()->getString(kSettingAnalyticsKey, kDefaultAnalyticsKey);
    bool ok = key.size() == 24;
    // isxdigit is undefined for negative values, hence the unsigned char.
    for (unsigned char c : key) ok = ok && std::isxdigit(c);
    if (!ok) {
        eng::logWarning("setting %s is not 24 hexadecimal digits; the built-in key is used", kSettingAnalyticsKey);
        return kDefaultAnalyticsKey;
    }
    return key;
}

std::string GameSettings::storePageUrl() {
    return eng::Settings::getInstance()->getString(kSettingStoreUrl, kDefaultStoreUrl);
}

std::string GameSettings::socialPageUrl() {
    return eng::Settings::getInstance()->getString(kSettingSocialUrl, kDefaultSocialUrl);
}
