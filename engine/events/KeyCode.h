#pragma once
// Keys as the game and the host name them. The host maps its own key codes
// onto these; the Android back key arrives as BACK.
#include <cstdint>

namespace eng {

enum class KeyCode : int {
    NONE = 0,
    BACK, ESCAPE, MENU, SPACE, ENTER, TAB, BACKSPACE, DELETE_KEY,
    LEFT_ARROW, RIGHT_ARROW, UP_ARROW, DOWN_ARROW,
    KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
    KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
    SHIFT, CTRL, ALT,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// KEY_A + (c - 'a') for a letter, KEY_0 + (c - '0') for a digit, else NONE.
KeyCode keyCodeForChar(char c);
// A short readable name ("BACK", "A", "7"), for logs and scripts.
const char* keyCodeName(KeyCode code);
// The inverse of keyCodeName; NONE when unknown.
KeyCode keyCodeFromName(const char* name);

} // namespace eng
