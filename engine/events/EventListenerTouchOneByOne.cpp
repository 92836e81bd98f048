/*
 * Creates and clones one-by-one listeners; a clone takes over the swallow setting but not the
 * claimed ids, so touches already claimed by the source do not reach it.
 */
#include "engine/events/EventListenerTouchOneByOne.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return makeObject<EventListenerTouchOneByOne>([](EventListenerTouchOneByOne*) { return true; });
}

EventListener* EventListenerTouchOneByOne::clone() const {
    auto* copy = create();
    if (!copy) return nullptr;
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    copy->m_swallow = m_swallow;
    return copy;
}

} // namespace eng
