/*
 * Creates and clones listeners for whole touch sets; a clone gets its own copies of the four
 * handlers, so assigning a new one later leaves the source unchanged.
 */
#include "engine/events/EventListenerTouchAllAtOnce.h"

namespace eng {

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return makeObject<EventListenerTouchAllAtOnce>([](EventListenerTouchAllAtOnce*) { return true; });
}

EventListener* EventListenerTouchAllAtOnce::clone() const {
    auto* copy = create();
    if (!copy) return nullptr;
    copy->onTouchesBegan = onTouchesBegan;
    copy->onTouchesMoved = onTouchesMoved;
    copy->onTouchesEnded = onTouchesEnded;
    copy->onTouchesCancelled = onTouchesCancelled;
    return copy;
}

} // namespace eng
