/*
 * Turns the loosely typed payloads of match notifications into checked values and builds payloads
 * in the same form. Every field travels as text: a reader first gets the dictionary, then pulls
 * each field through the typed helpers, which rest on the strict parsers. A missing or malformed
 * field makes the whole message come back as nothing, with the reason logged where it was found,
 * so callers need only test the optional. The hero lookups apply the same care to stored indices,
 * but fall back to hero 0.
 */
#include "game/run/MatchMessages.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "game/core/GameKeys.h"
#include "game/core/SingletonState.h"

namespace {

// The dictionary of a message, or null (logged) when the payload is none.
const eng::DictionaryObject* dictionary(eng::Object* payload, const char* message) {
    // A null payload fails the cast too and takes the same path as one of the wrong type.
    auto* dict = dynamic_cast<eng::DictionaryObject*>(payload);
    if (!dict) eng::logWarning("match message %s carries no dictionary; ignored", message);
    return dict;
}

// A field as text, or nothing (logged) when it is missing.
std::optional<std::string> field(const eng::DictionaryObject& dict, const char* key, const char* message) {
    // Asking for the key first keeps a missing field apart from one that is present but empty;
    // boolField needs this, since empty text reads as false.
    if (!dict.hasKey(key)) {
        eng::logWarning("match message %s has no \"%s\"; ignored", message, key);
        return std::nullopt;
    }
    return dict.stringForKey(key);
}

std::optional<int> intField(const eng::DictionaryObject& dict, const char* key, const char* message) {
    const std::optional<std::string> text = field(dict, key, message);
    if (!text) return std::nullopt;
    const std::optional<int> value = MatchMessages::parseInt(*text);
    if (!value) eng::logWarning("match message %s: \"%s\" is not an integer; ignored", message, key);
    return value;
}

std::optional<double> doubleField(const eng::DictionaryObject& dict, const char* key, const char* message) {
    const std::optional<std::string> text = field(dict, key, message);
    if (!text) return std::nullopt;
    const std::optional<double> value = MatchMessages::parseDouble(*text);
    if (!value) eng::logWarning("match message %s: \"%s\" is not a number; ignored", message, key);
    return value;
}

std::optional<float> floatField(const eng::DictionaryObject& dict, const char* key, const char* message) {
    const std::optional<double> value = doubleField(dict, key, message);
    if (!value) return std::nullopt;
    // parseDouble admits any finite double, but converting one beyond the range of float is
    // undefined. The limit of 1e30 lies well inside that range (about 3.4e38), so "1e31" is
    // refused here.
    if (std::fabs(*value) > 1e30) {
        eng::logWarning("match message %s: \"%s\" is out of range; ignored", message, key);
        return std::nullopt;
    }
    return static_cast<float>(*value);
}

std::optional<bool> boolField(const eng::DictionaryObject& dict, const char* key, const char* message) {
    const std::optional<std::string> text = field(dict, key, message);
    if (!text) return std::nullopt;
    return MatchMessages::parseBool(*text);
}

constexpr int kHeroCount = 10;

// Indices 0 to 9 pass unchanged; -1 or 10 would be logged and become 0, so callers can use the
// result without another range check.
int checkedHero(int hero, const char* whose) {
    if (hero >= 0 && hero < kHeroCount) return hero;
    eng::logWarning("%s hero %d is not one of the %d heroes; hero 0 stands in", whose, hero, kHeroCount);
    return 0;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

// The whole text has to be the number: "12" and "+7" pass, while "12a", " 7" and empty text do
// not. strtol would skip the leading blank by itself, hence the test up front.
std::optional<int> MatchMessages::parseInt(const std::string& text) {
    if (text.empty() || isSpace(text.front())) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // ERANGE catches what overflows long; the INT limits are needed as well where long is wider
    // than int, or 3000000000 would be cut down silently.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<double> MatchMessages::parseDouble(const std::string& text) {
    if (text.empty() || isSpace(text.front())) return std::nullopt;
    // Decimal only: no hexadecimal forms, no "inf" or "nan".
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    // The character test lets oddities such as "--5" or "1e" through. strtod stops early on these,
    // so the end pointer rejects them, and isfinite rejects an overflow such as "1e999".
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Anything but the three false forms is true, and case matters: "False" and "no" both read as
// true.
bool MatchMessages::parseBool(const std::string& text) { return !(text.empty() || text == "0" || text == "false"); }

std::optional<MatchMessages::AddBlock> MatchMessages::readAddBlock(eng::Object* payload) {
    const char* name = kNotifyMatchAddBlock;
    const eng::DictionaryObject* dict = dictionary(payload, name);
    if (!dict) return std::nullopt;
    // All five fields are read before any is tested, so one bad message logs every field that is
    // wrong with it. The line index is only known to be an integer here, not a lane that exists.
    const auto x = floatField(*dict, "x", name), y = floatField(*dict, "y", name);
    const auto w = floatField(*dict, "w", name), h = floatField(*dict, "h", name);
    const auto line = intField(*dict, "lineIndex", name);
    if (!x || !y || !w || !h || !line) return std::nullopt;
    // Tested after narrowing to float, so a width like "1e-60", which becomes 0 as a float, is
    // refused as well.
    if (!(*w > 0.f) || !(*h > 0.f)) {
        eng::logWarning("match message %s: a block of %g x %g is no block; ignored", name, *w, *h);
        return std::nullopt;
    }
    return AddBlock{*x, *y, *w, *h, *line};
}

std::optional<int> MatchMessages::readJump(eng::Object* payload) {
    const eng::DictionaryObject* dict = dictionary(payload, kNotifyMatchPlayJump);
    if (!dict) return std::nullopt;
    return intField(*dict, "heroIndex", kNotifyMatchPlayJump);
}

std::optional<MatchMessages::JumpToLine> MatchMessages::readJumpToLine(eng::Object* payload) {
    const char* name = kNotifyMatchPlayJumpToLine;
    const eng::DictionaryObject* dict = dictionary(payload, name);
    if (!dict) return std::nullopt;
    const auto lane = intField(*dict, "heroIndex", name);
    // This flag is read as an integer, unlike player1Won: "1" means down and "0" does not, while
    // "true" makes the whole message invalid.
    const auto down = intField(*dict, "isGoToDownLine", name);
    if (!lane || !down) return std::nullopt;
    return JumpToLine{*lane, *down != 0};
}

std::optional<MatchMessages::GameOver> MatchMessages::readGameOver(eng::Object* payload) {
    const char* name = kNotifyMatchGameOver;
    const eng::DictionaryObject* dict = dictionary(payload, name);
    if (!dict) return std::nullopt;
    const auto won = boolField(*dict, "player1Won", name);
    const auto time = doubleField(*dict, "useTime", name);
    if (!won || !time) return std::nullopt;
    return GameOver{*won, *time};
}

std::optional<int> MatchMessages::readMessageType(eng::Object* payload) {
    const eng::DictionaryObject* dict = dictionary(payload, kNotifyMatchGameMessage);
    if (!dict) return std::nullopt;
    return intField(*dict, "MessageType", kNotifyMatchGameMessage);
}

// Unlike the other readers, this one logs nothing and answers a payload that is no dictionary with
// an empty string.
std::string MatchMessages::readPlayerMessage(eng::Object* payload) {
    auto* dict = dynamic_cast<eng::DictionaryObject*>(payload);
    return dict ? dict->stringForKey("PlayerMessage") : std::string();
}

int MatchMessages::localHero() {
    return checkedHero(eng::UserDefault::getInstance()->getIntegerForKey(kKeyUserLikeHero, 0), "the chosen");
}

int MatchMessages::rivalHero() { return checkedHero(SingletonState::getInstance()->m_rivalHeroIndex, "the opponent's"); }

void MatchMessages::postRematchRequest() {
    // The reference holds the payload for the length of the post. The type is written as decimal
    // text because readMessageType parses it back with parseInt.
    eng::Ref<eng::DictionaryObject> message(makePayload({{"MessageType", std::to_string(kRematch)}}));
    eng::NotificationCenter::getInstance()->postNotification(kNotifyMatchGameMessage, message.get());
}

// Values are stored as strings, the form the readers above expect, so numbers have to be turned
// into text by the caller. Null when the dictionary could not be created.
eng::DictionaryObject* MatchMessages::makePayload(
    std::initializer_list<std::pair<const char*, std::string>> fields) {
    eng::DictionaryObject* dict = eng::DictionaryObject::create();
    if (!dict) return nullptr;
    for (const auto& [key, value] : fields) dict->setValue(key, eng::Value(value));
    return dict;
}
