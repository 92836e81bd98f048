/*
 * Makes autoreleased contact listeners; a clone is a fresh listener that takes over the contact
 * callback and nothing else.
 */
#include "engine/physics/EventListenerPhysicsContact.h"

namespace eng {

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
    auto* l = new (std::nothrow) EventListenerPhysicsContact();
    if (l) l->autorelease();
    return l;
}

EventListener* EventListenerPhysicsContact::clone() const {
    EventListenerPhysicsContact* l = create();
    if (l) l->onContactBegin = onContactBegin;
    return l;
}

} // namespace eng
