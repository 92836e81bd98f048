/*
 * Creates and clones keyboard listeners; a clone starts enabled and unregistered whatever the
 * state of its source, or is null if creation fails.
 */
#include "engine/events/EventListenerKeyboard.h"

namespace eng {

EventListenerKeyboard* EventListenerKeyboard::create() {
    return makeObject<EventListenerKeyboard>([](EventListenerKeyboard*) { return true; });
}

EventListener* EventListenerKeyboard::clone() const {
    auto* copy = create();
    if (!copy) return nullptr;
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

} // namespace eng
