#pragma once
// Hears contacts of the running scene's physics world. Registered with the
// event dispatcher like any listener (scene-graph or fixed priority) and
// silent while its node is paused or out of the scene.
//
// onContactBegin runs when two shapes whose contact-test masks match start
// to touch; answering false makes the contact an event only: the pair gets
// no physical response for as long as it touches. With several listeners
// every one is asked and any false wins.
#include <functional>

#include "engine/events/EventListener.h"

namespace eng {

class PhysicsContact;

class EventListenerPhysicsContact : public EventListener {
public:
    static EventListenerPhysicsContact* create();
    EventListenerPhysicsContact() : EventListener(Type::PhysicsContact) {}

    std::function<bool(PhysicsContact&)> onContactBegin;

    EventListener* clone() const override;
    bool checkAvailable() const override { return static_cast<bool>(onContactBegin); }
};

} // namespace eng
