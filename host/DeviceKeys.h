#pragma once
// The phone's keys on a desktop keyboard. A phone has two keys the game can
// hear, back and menu, so the host turns the keyboard into those and nothing
// else: Escape, BackSpace and the keyboard's back key are the back key, F1
// and the keyboard's Menu key the menu key. Every other key reaches no game
// key listener. Scripts name keys with the same mapping. While a text box
// is being edited the keyboard types into it instead, as a phone's
// on-screen keyboard would: its editing keys never reach the game.
#include <cstdint>
#include <string>

#include "engine/events/KeyCode.h"

namespace host {

// The device key an SDL key stands for; NONE for a key the phone lacks.
eng::KeyCode deviceKeyForKeyboard(int32_t sdlKey);
// The device key a script's key name stands for ("back", "escape",
// "backspace", "menu", "f1", any case); NONE for any other name.
eng::KeyCode deviceKeyForName(const std::string& name);
// What a keyboard key does to the text box being edited: BackSpace deletes
// the last character, Return and Enter are the keyboard's return, Escape
// and the back key put the keyboard away; None for a key the box leaves alone.
enum class TextKey { None, DeleteBackward, Return, EndEditing };
TextKey textKeyForKeyboard(int32_t sdlKey);
// The mapping in words, for --help and the README.
extern const char* const kDeviceKeysHelp;

} // namespace host
