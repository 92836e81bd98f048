/*
 * Routes touch and key input to registered listeners. Fixed-priority listeners sit in one sorted
 * vector and scene-graph listeners in lists keyed by node; for each event collect builds an
 * ordered snapshot from both, and the dispatch methods walk it, asking isDeliverable just before
 * each call. A touch goes to one-by-one listeners first and reaches the all-at-once listeners only
 * if nobody swallowed it. m_touches remembers which touches are down between phases, and m_queue
 * holds input until flushQueuedInput replays it through the same dispatch methods.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace eng {

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

// Shared first step of both registration methods. A listener that fails checkAvailable is only
// warned about and still gets registered, so the dispatch code has to test for empty handlers.
void EventDispatcher::add(EventListener* listener) {
    if (!listener->checkAvailable())
        logWarning("EventDispatcher: listener registered without handlers");
    listener->m_registered = true;
    // The number grows with each registration and breaks ties in collect: of two listeners with
    // equal fixed priority, the one registered earlier is called first.
    listener->m_order = m_nextOrder++;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        logError("EventDispatcher: scene-graph listener needs a listener and a node");
        return;
    }
    if (listener->m_registered) {
        logError("EventDispatcher: listener is already registered");
        return;
    }
    add(listener);
    listener->m_node = node;
    listener->m_fixedPriority = 0;
    // Silent until the node runs and as long as it is paused.
    listener->m_paused = !node->isRunning() || node->m_paused;
    // The map key is a raw pointer that does not keep the node alive. Listeners of one node stay
    // in the order they were added, which is also the order they are called in.
    m_byNode[node].push_back(listener);
    // This count lets collect skip the scene walk when no node has a listener of the type. Code
    // that takes a listener out of m_byNode must lower it again.
    ++m_sceneGraphCounts[static_cast<int>(listener->getType())];
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) {
        logError("EventDispatcher: null listener");
        return;
    }
    if (listener->m_registered) {
        logError("EventDispatcher: listener is already registered");
        return;
    }
    add(listener);
    listener->m_node = nullptr;
    listener->m_fixedPriority = fixedPriority;
    listener->m_paused = false;
    m_fixed.push_back(listener);
    // Sorting waits until collect next needs the order, so a run of registrations costs one sort.
    m_fixedDirty = true;
}

// Clearing m_registered is what silences a listener in a snapshot that is already being delivered,
// since isDeliverable tests it. Claims are dropped too, so a later registration starts without old
// touch ids. The containers and counts are left to the caller.
void EventDispatcher::detach(EventListener* listener) {
    listener->m_registered = false;
    if (listener->getType() == EventListener::Type::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(listener)->m_claimed.clear();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->m_registered) return;
    // Erasing the container's reference may drop the last one, yet the listener is still read and
    // written afterwards.
    Ref<EventListener> keep(listener);
    detach(listener);
    if (Node* node = listener->m_node) {
        auto it = m_byNode.find(node);
        if (it != m_byNode.end()) {
            std::erase_if(it->second, [&](const Ref<EventListener>& l) { return l.get() == listener; });
            // Empty lists are dropped so that the map does not gather entries for nodes without
            // listeners.
            if (it->second.empty()) m_byNode.erase(it);
        }
        --m_sceneGraphCounts[static_cast<int>(listener->getType())];
        listener->m_node = nullptr;
    } else {
        // Erasing keeps the relative order of the rest, so m_fixedDirty need not be set.
        std::erase_if(m_fixed, [&](const Ref<EventListener>& l) { return l.get() == listener; });
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto it = m_byNode.find(node);
    if (it != m_byNode.end()) {
        // The list is moved out and its map entry erased before the loop, so the references are
        // released only after the flags, counts and node pointers are up to date.
        std::vector<Ref<EventListener>> listeners;
        listeners.swap(it->second);
        m_byNode.erase(it);
        for (auto& l : listeners) {
            detach(l);
            --m_sceneGraphCounts[static_cast<int>(l->getType())];
            l->m_node = nullptr;
        }
    }
    if (recursive)
        for (const auto& child : node->getChildren()) removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    // Matches are gathered first because removeEventListener erases from the very containers these
    // loops walk.
    std::vector<EventListener*> doomed;
    for (auto& l : m_fixed)
        if (l->getType() == type) doomed.push_back(l);
    for (auto& [node, list] : m_byNode)
        for (auto& l : list)
            if (l->getType() == type) doomed.push_back(l);
    for (EventListener* l : doomed) removeEventListener(l);
}

// Also forgets touches that are down and input still queued, without sending any cancel. Later
// moves or ends of those touches are ignored by dispatchTouch because their ids are no longer
// known.
void EventDispatcher::removeAllEventListeners() {
    std::vector<Ref<EventListener>> all;
    all.swap(m_fixed);
    for (auto& [node, list] : m_byNode)
        for (auto& l : list) {
            l->m_node = nullptr;
            all.push_back(l);
        }
    m_byNode.clear();
    for (auto& l : all) detach(l);
    for (size_t& c : m_sceneGraphCounts) c = 0;
    m_touches.clear();
    m_queue.clear();
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    // Scene-graph listeners take their order from their node, so a call for one of them is
    // ignored.
    if (!listener || !listener->m_registered || listener->m_node) return;
    listener->m_fixedPriority = fixedPriority;
    // The new priority counts from the next collect; an event already being delivered keeps its
    // order.
    m_fixedDirty = true;
}

// Reaches only listeners registered at this moment. One added later takes its paused flag from the
// node's state when it is registered.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    auto it = m_byNode.find(node);
    if (it != m_byNode.end())
        for (auto& l : it->second) l->m_paused = true;
    if (recursive)
        for (const auto& child : node->getChildren()) pauseEventListenersForTarget(child, true);
}

// The flag is no counter: a single resume undoes any number of pauses.
void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    auto it = m_byNode.find(node);
    if (it != m_byNode.end())
        for (auto& l : it->second) l->m_paused = false;
    if (recursive)
        for (const auto& child : node->getChildren()) resumeEventListenersForTarget(child, true);
}

size_t EventDispatcher::getListenerCount() const {
    size_t n = m_fixed.size();
    for (const auto& [node, list] : m_byNode) n += list.size();
    return n;
}

size_t EventDispatcher::getListenerCountForTarget(const Node* node) const {
    auto it = m_byNode.find(node);
    return it == m_byNode.end() ? 0 : it->second.size();
}

// Null when the touch is not down. The dispatcher's reference goes away once the end or cancel has
// been delivered, so the pointer should not be stored.
const Touch* EventDispatcher::getActiveTouch(int id) const {
    auto it = m_touches.find(id);
    return it == m_touches.end() ? nullptr : it->second.get();
}

// Asked again right before each handler runs, because an earlier handler of the same event may
// have removed, disabled or paused this listener.
bool EventDispatcher::isDeliverable(const EventListener* l) const {
    if (!l->m_registered || !l->m_enabled || l->m_paused) return false;
    // Scene-graph listeners come from a walk of the running scene; a node that
    // left it meanwhile (or is leaving) stays silent.
    return !l->m_node || l->m_node->isRunning();
}

void EventDispatcher::collectSceneGraph(Node* node, EventListener::Type type,
                                        std::vector<Ref<EventListener>>& out) const {
    // Reverse of the draw order: children in front (z >= 0) from the last
    // drawn, then the node itself, then the children behind it.
    const auto& children = node->getChildren();
    // Relies on the children being in ascending local z order. With z values -1, 0 and 2 the walk
    // visits 2, then 0, then the node itself, and the second loop finishes with -1.
    size_t i = children.size();
    while (i > 0 && children[i - 1]->getLocalZOrder() >= 0) {
        --i;
        collectSceneGraph(children[i], type, out);
    }
    auto it = m_byNode.find(node);
    if (it != m_byNode.end())
        for (const auto& l : it->second)
            if (l->getType() == type) out.push_back(l);
    while (i > 0) {
        --i;
        collectSceneGraph(children[i], type, out);
    }
}

std::vector<Ref<EventListener>> EventDispatcher::collect(EventListener::Type type) {
    if (m_fixedDirty) {
        // Priorities 5, -1 and 5, registered in that order, become -1, first 5, second 5.
        std::stable_sort(m_fixed.begin(), m_fixed.end(), [](const auto& a, const auto& b) {
            return a->m_fixedPriority != b->m_fixedPriority ? a->m_fixedPriority < b->m_fixedPriority
                                                            : a->m_order < b->m_order;
        });
        m_fixedDirty = false;
    }
    std::vector<Ref<EventListener>> out;
    // Both loops share this index: the first stops at the first priority that is not negative and
    // the second carries on from there, with the scene-graph listeners in between.
    size_t i = 0;
    for (; i < m_fixed.size() && m_fixed[i]->m_fixedPriority < 0; ++i)
        if (m_fixed[i]->getType() == type) out.push_back(m_fixed[i]);
    if (m_sceneGraphCounts[static_cast<int>(type)] > 0)
        if (Scene* scene = Director::getInstance()->getRunningScene()) collectSceneGraph(scene, type, out);
    for (; i < m_fixed.size(); ++i)
        if (m_fixed[i]->getType() == type) out.push_back(m_fixed[i]);
    return out;
}

std::vector<Ref<EventListener>> EventDispatcher::getDeliverableListeners(EventListener::Type type) {
    auto listeners = collect(type);
    // The filter runs once, at the time of the call. A listener removed afterwards stays in the
    // returned vector.
    std::erase_if(listeners, [this](const Ref<EventListener>& l) { return !isDeliverable(l); });
    return listeners;
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& p) { dispatchTouch(Phase::Began, id, p); }
void EventDispatcher::dispatchTouchMoved(int id, const Vec2& p) { dispatchTouch(Phase::Moved, id, p); }
void EventDispatcher::dispatchTouchEnded(int id, const Vec2& p) { dispatchTouch(Phase::Ended, id, p); }
void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& p) { dispatchTouch(Phase::Cancelled, id, p); }

void EventDispatcher::cancelAllTouches() {
    // The ids and points are copied because each cancel erases from m_touches. Sorting by id gives
    // a fixed order, which the unordered map does not.
    std::vector<std::pair<int, Vec2>> down;
    for (const auto& [id, touch] : m_touches) down.emplace_back(id, touch->getLocation());
    std::sort(down.begin(), down.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, p] : down) dispatchTouchCancelled(id, p);
}

void EventDispatcher::dispatchTouch(Phase phase, int id, const Vec2& point) {
    // While disabled, a new touch is not even recorded, so its later moves and end are dropped as
    // well.
    if (!m_enabled) return;
    // Keeps the touch alive through all handlers, even if one of them empties m_touches by
    // removing all listeners.
    Ref<Touch> touch;
    if (phase == Phase::Began) {
        if (m_touches.count(id)) {
            // A second began without an end: the old touch is lost, cancel it first.
            dispatchTouch(Phase::Cancelled, id, m_touches[id]->getLocation());
        }
        touch = new (std::nothrow) Touch(id, point);
        if (!touch) return;
        touch->release();   // the handle keeps the only count
        m_touches[id] = touch;
    } else {
        auto it = m_touches.find(id);
        if (it == m_touches.end()) return;   // a move or end of a touch we never saw begin
        touch = it->second;
        if (touch->getLocation() != point) touch->moveTo(point);
    }
    bool swallowed = false;
    dispatchOneByOne(phase, touch, swallowed);
    if (!swallowed) dispatchAllAtOnce(phase, touch);
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        // The entry goes only after delivery, so getActiveTouch still finds the touch inside its
        // end handlers. Comparing pointers spares a new touch that a handler may have started
        // under the same id.
        auto it = m_touches.find(id);
        if (it != m_touches.end() && it->second == touch) m_touches.erase(it);
        // Every listener lets go of the touch, whether it was called or not.
        for (auto& l : m_fixed)
            if (l->getType() == EventListener::Type::TouchOneByOne)
                static_cast<EventListenerTouchOneByOne*>(l.get())->unclaim(id);
        for (auto& [node, list] : m_byNode)
            for (auto& l : list)
                if (l->getType() == EventListener::Type::TouchOneByOne)
                    static_cast<EventListenerTouchOneByOne*>(l.get())->unclaim(id);
    }
}

// A began is offered to each listener in turn and those that accept have its id stored; the later
// phases go only to listeners holding that id. The result in swallowed tells dispatchTouch whether
// to go on to the all-at-once listeners.
void EventDispatcher::dispatchOneByOne(Phase phase, Touch* touch, bool& swallowed) {
    auto listeners = collect(EventListener::Type::TouchOneByOne);
    if (listeners.empty()) return;
    // The cast works by number, so Phase and EventTouch::EventCode must list their values in the
    // same order.
    EventTouch event(static_cast<EventTouch::EventCode>(phase));
    event.setTouches({touch});
    for (auto& base : listeners) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
        if (!isDeliverable(l)) continue;
        event.setCurrentTarget(l->m_node);
        if (phase == Phase::Began) {
            bool claimed = l->onTouchBegan && l->onTouchBegan(touch, &event);
            // The handler may have removed its own listener. Recording the claim then would put
            // back an id that detach has just cleared, so such a listener neither claims nor
            // swallows.
            if (claimed && l->m_registered) {
                l->m_claimed.push_back(touch->getId());
                if (l->m_swallow) swallowed = true;
            }
        } else if (l->claims(touch->getId())) {
            switch (phase) {
            case Phase::Moved: if (l->onTouchMoved) l->onTouchMoved(touch, &event); break;
            case Phase::Ended: if (l->onTouchEnded) l->onTouchEnded(touch, &event); break;
            case Phase::Cancelled: if (l->onTouchCancelled) l->onTouchCancelled(touch, &event); break;
            case Phase::Began: break;
            }
            // Applies even when the handler for this phase is empty. The setting is read anew in
            // each phase, so changing it during a touch takes effect from the next one.
            if (l->m_swallow) swallowed = true;
        }
        if (swallowed || event.isStopped()) {
            // Stopping the event also keeps this phase from the all-at-once listeners. The event
            // object is new for each phase, so the stop does not carry over to the next.
            if (event.isStopped()) swallowed = true;
            return;
        }
    }
}

// There are no claims here, so a listener added during a touch can get a move without having seen
// the began. The vector holds just the one touch being dispatched.
void EventDispatcher::dispatchAllAtOnce(Phase phase, Touch* touch) {
    auto listeners = collect(EventListener::Type::TouchAllAtOnce);
    if (listeners.empty()) return;
    EventTouch event(static_cast<EventTouch::EventCode>(phase));
    std::vector<Touch*> touches{touch};
    event.setTouches(touches);
    for (auto& base : listeners) {
        auto* l = static_cast<EventListenerTouchAllAtOnce*>(base.get());
        if (!isDeliverable(l)) continue;
        event.setCurrentTarget(l->m_node);
        // A pointer avoids copying the std::function and leaves one place to test for an empty
        // handler.
        const EventListenerTouchAllAtOnce::Handler* handler = nullptr;
        switch (phase) {
        case Phase::Began: handler = &l->onTouchesBegan; break;
        case Phase::Moved: handler = &l->onTouchesMoved; break;
        case Phase::Ended: handler = &l->onTouchesEnded; break;
        case Phase::Cancelled: handler = &l->onTouchesCancelled; break;
        }
        if (*handler) (*handler)(touches, &event);
        if (event.isStopped()) return;
    }
}

// A release is not tied to its press: it goes through the whole order again, whoever handled or
// stopped the press.
void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    if (!m_enabled) return;
    auto listeners = collect(EventListener::Type::Keyboard);
    EventKeyboard event(code, pressed);
    for (auto& base : listeners) {
        auto* l = static_cast<EventListenerKeyboard*>(base.get());
        if (!isDeliverable(l)) continue;
        event.setCurrentTarget(l->m_node);
        auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (handler) handler(code, &event);
        if (event.isStopped()) return;
    }
}

// m_enabled is not looked at here but when the entry is flushed. The fields a kind does not use
// get filler values that flushQueuedInput never reads.
void EventDispatcher::queueTouch(InputKind kind, int id, const Vec2& point) {
    m_queue.push_back({kind, id, point, KeyCode::NONE});
}

void EventDispatcher::queueKey(KeyCode code, bool pressed) {
    m_queue.push_back({pressed ? InputKind::KeyPressed : InputKind::KeyReleased, 0, {}, code});
}

void EventDispatcher::flushQueuedInput() {
    if (m_queue.empty()) return;
    std::vector<QueuedInput> queue;
    // Input queued by a handler lands in the emptied m_queue and waits for the next flush, so the
    // loop always ends.
    queue.swap(m_queue);
    for (const auto& in : queue) {
        switch (in.kind) {
        case InputKind::TouchBegan: dispatchTouchBegan(in.id, in.point); break;
        case InputKind::TouchMoved: dispatchTouchMoved(in.id, in.point); break;
        case InputKind::TouchEnded: dispatchTouchEnded(in.id, in.point); break;
        case InputKind::TouchCancelled: dispatchTouchCancelled(in.id, in.point); break;
        case InputKind::KeyPressed: dispatchKey(in.key, true); break;
        case InputKind::KeyReleased: dispatchKey(in.key, false); break;
        }
    }
}

} // namespace eng
