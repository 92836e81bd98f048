/*
 * Declares a listener that claims nothing and gets each phase through its own handler. Empty
 * handlers are skipped during delivery, so any one of the four satisfies checkAvailable. The Touch
 * pointers passed in are not owned by the listener.
 */
#pragma once
// Touches as a set: every touch that no swallowing one-by-one listener took.
#include <functional>
#include <vector>

#include "engine/events/EventListener.h"

namespace eng {

class Event;
class Touch;

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    EventListenerTouchAllAtOnce() : EventListener(Type::TouchAllAtOnce) {}

    using Handler = std::function<void(const std::vector<Touch*>&, Event*)>;
    Handler onTouchesBegan;
    Handler onTouchesMoved;
    Handler onTouchesEnded;
    Handler onTouchesCancelled;

    EventListener* clone() const override;
    bool checkAvailable() const override {
        return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
    }
};

} // namespace eng
