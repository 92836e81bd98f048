#pragma once
// Touches one at a time. onTouchBegan answers whether the listener claims the
// touch; only a claimed touch's moves and end reach it. A swallowing listener
// that claims a touch hides it from every listener below.
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/events/EventListener.h"

namespace eng {

class Event;
class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    bool isSwallowTouches() const { return m_swallow; }

    EventListener* clone() const override;
    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

private:
    friend class EventDispatcher;
    bool claims(int id) const { return std::find(m_claimed.begin(), m_claimed.end(), id) != m_claimed.end(); }
    void unclaim(int id) { std::erase(m_claimed, id); }

    bool m_swallow = false;
    std::vector<int> m_claimed;   // ids of the touches this listener took
};

} // namespace eng
