#pragma once
// Key presses and releases (on a device, the back and menu keys).
#include <functional>

#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"

namespace eng {

class Event;

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    EventListener* clone() const override;
    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }
};

} // namespace eng
