/*
 * Tells a listener which key changed and whether it went down or up; both values are fixed at
 * construction.
 */
#pragma once
#include "engine/events/Event.h"
#include "engine/events/KeyCode.h"

namespace eng {

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::Keyboard), m_code(code), m_pressed(pressed) {}
    KeyCode getKeyCode() const { return m_code; }
    bool isPressed() const { return m_pressed; }

private:
    KeyCode m_code;
    bool m_pressed;
};

} // namespace eng
