/*
 * Checks with tables of inputs and expected results how a desktop keyboard is reduced to a phone's
 * back and menu keys. One function takes SDL key codes, another the key names written in scripts,
 * and a third gives the editing action of a key while a text box is open. They are called
 * directly, so no window or event loop is involved.
 */
#include "host/DeviceKeys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "host/Options.h"

using eng::KeyCode;

TEST(DeviceKeysTest, TheKeyboardBecomesThePhonesTwoKeys) {
    const struct {
        int32_t sdl;
        KeyCode device;
    } keyboard[] = {
        {SDLK_ESCAPE, KeyCode::BACK}, {SDLK_BACKSPACE, KeyCode::BACK}, {SDLK_AC_BACK, KeyCode::BACK},
        {SDLK_F1, KeyCode::MENU},     {SDLK_MENU, KeyCode::MENU},      {SDLK_APPLICATION, KeyCode::MENU},
        {SDLK_LSHIFT, KeyCode::NONE}, {SDLK_RSHIFT, KeyCode::NONE},    {SDLK_a, KeyCode::NONE},
        {SDLK_SPACE, KeyCode::NONE},  {SDLK_RETURN, KeyCode::NONE},    {SDLK_F11, KeyCode::NONE},
        {SDLK_LEFT, KeyCode::NONE},   {SDLK_7, KeyCode::NONE},
    };
    for (const auto& k : keyboard) EXPECT_EQ(host::deviceKeyForKeyboard(k.sdl), k.device) << SDL_GetKeyName(k.sdl);

    // A script's key names follow the same mapping.
    const struct {
        // The upper case "ESC" must match as "escape" does, and an empty name gives NONE.
        const char* name;
        KeyCode device;
    } names[] = {
        {"back", KeyCode::BACK}, {"escape", KeyCode::BACK}, {"ESC", KeyCode::BACK}, {"backspace", KeyCode::BACK},
        {"menu", KeyCode::MENU}, {"f1", KeyCode::MENU},     {"shift", KeyCode::NONE}, {"a", KeyCode::NONE},
        {"space", KeyCode::NONE}, {"f2", KeyCode::NONE},    {"", KeyCode::NONE},
    };
    for (const auto& n : names) EXPECT_EQ(host::deviceKeyForName(n.name), n.device) << n.name;

    // While a text box is being edited the keyboard edits it.
    const struct {
        // The same keys change meaning here: Backspace deletes where it was BACK above, and Escape
        // ends the editing.
        int32_t sdl;
        host::TextKey text;
    } editing[] = {
        {SDLK_BACKSPACE, host::TextKey::DeleteBackward}, {SDLK_RETURN, host::TextKey::Return},
        {SDLK_KP_ENTER, host::TextKey::Return},          {SDLK_ESCAPE, host::TextKey::EndEditing},
        {SDLK_AC_BACK, host::TextKey::EndEditing},       {SDLK_F1, host::TextKey::None},
        {SDLK_a, host::TextKey::None},                   {SDLK_SPACE, host::TextKey::None},
    };
    for (const auto& k : editing) EXPECT_EQ(host::textKeyForKeyboard(k.sdl), k.text) << SDL_GetKeyName(k.sdl);

    // The help says it.
    EXPECT_NE(host::Options::usage().find("back key"), std::string::npos);
    EXPECT_NE(host::Options::usage().find("menu key"), std::string::npos);
}
