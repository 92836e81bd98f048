/*
 * Translates keyboard keys and script key names through stateless switches. BackSpace, Escape and
 * the back key appear in both keyboard mappings with different results, so the caller has to
 * choose the mapping by whether a text box is being edited.
 */
#include "host/DeviceKeys.h"

#include <SDL.h>

namespace host {

const char* const kDeviceKeysHelp =
    "keys: Escape, BackSpace or the keyboard's back key = the phone's back key;\n"
    "      F1 or the keyboard's Menu key = the phone's menu key; F11 = full screen;\n"
    "      the game hears no other key; while a text box is being edited, typing goes\n"
    "      into it: BackSpace deletes, Return sends, Escape puts the keyboard away\n";

eng::KeyCode deviceKeyForKeyboard(int32_t key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return eng::KeyCode::BACK;
    case SDLK_F1:
    case SDLK_MENU:
    case SDLK_APPLICATION: return eng::KeyCode::MENU;
    default: return eng::KeyCode::NONE;
    }
}

// Escape and the back key only end the editing here, and BackSpace deletes, where
// deviceKeyForKeyboard() would turn all three into BACK.
TextKey textKeyForKeyboard(int32_t key) {
    switch (key) {
    case SDLK_BACKSPACE: return TextKey::DeleteBackward;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return TextKey::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return TextKey::EndEditing;
    default: return TextKey::None;
    }
}

// The engine resolves the name first, then its desktop keys are folded into the phone's two:
// "escape" becomes ESCAPE and then BACK. A key the engine knows but the phone lacks gives NONE.
eng::KeyCode deviceKeyForName(const std::string& name) {
    switch (eng::keyCodeFromName(name.c_str())) {
    case eng::KeyCode::BACK:
    case eng::KeyCode::ESCAPE:
    case eng::KeyCode::BACKSPACE: return eng::KeyCode::BACK;
    case eng::KeyCode::MENU:
    case eng::KeyCode::F1: return eng::KeyCode::MENU;
    default: return eng::KeyCode::NONE;
    }
}

} // namespace host
