/*
 * Carries one phase of a touch to the listeners. The Touch pointers are raw and not owned, so the
 * sender must keep the touches alive during delivery.
 */
#pragma once
#include <vector>

#include "engine/events/Event.h"

namespace eng {

class Touch;

class EventTouch : public Event {
public:
    enum class EventCode { Began, Moved, Ended, Cancelled };

    explicit EventTouch(EventCode code) : Event(Type::Touch), m_code(code) {}
    EventCode getEventCode() const { return m_code; }
    const std::vector<Touch*>& getTouches() const { return m_touches; }
    void setTouches(std::vector<Touch*> touches) { m_touches = std::move(touches); }

private:
    EventCode m_code;
    std::vector<Touch*> m_touches;
};

} // namespace eng
