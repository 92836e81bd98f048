/*
 * Converts between key codes, characters and readable names. Letters, digits and function keys are
 * found by their offset from the first code of their run, so each run in the enum must stay
 * unbroken and in order. The remaining keys are looked up in kNames.
 */
#include "engine/events/KeyCode.h"

#include <cctype>
#include <cstring>
#include <string>

namespace eng {

namespace {
struct KeyName {
    KeyCode code;
    const char* name;
};
const KeyName kNames[] = {
    {KeyCode::NONE, "NONE"},        {KeyCode::BACK, "BACK"},         {KeyCode::ESCAPE, "ESCAPE"},
    {KeyCode::MENU, "MENU"},        {KeyCode::SPACE, "SPACE"},       {KeyCode::ENTER, "ENTER"},
    {KeyCode::TAB, "TAB"},          {KeyCode::BACKSPACE, "BACKSPACE"}, {KeyCode::DELETE_KEY, "DELETE"},
    {KeyCode::LEFT_ARROW, "LEFT"},  {KeyCode::RIGHT_ARROW, "RIGHT"}, {KeyCode::UP_ARROW, "UP"},
    {KeyCode::DOWN_ARROW, "DOWN"},  {KeyCode::SHIFT, "SHIFT"},       {KeyCode::CTRL, "CTRL"},
    {KeyCode::ALT, "ALT"},
};
const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const char* const kFunctions[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
} // namespace

KeyCode keyCodeForChar(char c) {
    // The character functions are undefined for negative values, which a plain char may hold. For
    // 'c' the offset is 2, giving KEY_C.
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + (std::tolower(u) - 'a'));
    if (std::isdigit(u)) return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + (u - '0'));
    return KeyCode::NONE;
}

const char* keyCodeName(KeyCode code) {
    int v = static_cast<int>(code);
    if (v >= static_cast<int>(KeyCode::KEY_A) && v <= static_cast<int>(KeyCode::KEY_Z))
        return kLetters[v - static_cast<int>(KeyCode::KEY_A)];
    if (v >= static_cast<int>(KeyCode::KEY_0) && v <= static_cast<int>(KeyCode::KEY_9))
        return kDigits[v - static_cast<int>(KeyCode::KEY_0)];
    if (v >= static_cast<int>(KeyCode::F1) && v <= static_cast<int>(KeyCode::F12))
        return kFunctions[v - static_cast<int>(KeyCode::F1)];
    for (const auto& k : kNames)
        if (k.code == code) return k.name;
    // A code without a name yields this text rather than null, so callers can print the result
    // directly.
    return "NONE";
}

KeyCode keyCodeFromName(const char* name) {
    if (!name || !*name) return KeyCode::NONE;
    std::string upper;
    for (const char* p = name; *p; ++p) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    // Letters and digits are missing from kNames, so single characters are resolved here: "a"
    // becomes KEY_A.
    if (upper.size() == 1) return keyCodeForChar(upper[0]);
    for (const auto& k : kNames)
        if (upper == k.name) return k.code;
    // "f5" matches index 4 and gives F1 + 4, which is F5.
    for (int i = 0; i < 12; ++i)
        if (upper == kFunctions[i]) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i);
    // These aliases work only in this direction; keyCodeName answers "ESCAPE" and "ENTER".
    if (upper == "ESC") return KeyCode::ESCAPE;
    if (upper == "RETURN") return KeyCode::ENTER;
    return KeyCode::NONE;
}

} // namespace eng
