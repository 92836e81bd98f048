#pragma once
// Delivers touches and keys to listeners, in this order: fixed priorities
// below zero (lowest first), then scene-graph listeners from the front-most
// node of the running scene to the back-most, then fixed priorities of zero
// and above. Listeners may be added or removed while an event is delivered:
// a removed one gets nothing more, an added one waits for the next event.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"

namespace eng {

class Node;
class Touch;

class EventDispatcher : public Object {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // The listener is retained until removed (or its node is cleaned up).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();
    void setPriority(EventListener* listener, int fixedPriority);

    // Called by Node::pause/resume (and so by onExit/onEnter).
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // Input, in design points (y up).
    void dispatchTouchBegan(int id, const Vec2& point);
    void dispatchTouchMoved(int id, const Vec2& point);
    void dispatchTouchEnded(int id, const Vec2& point);
    void dispatchTouchCancelled(int id, const Vec2& point);
    void dispatchKey(KeyCode code, bool pressed);
    // Ends every touch still down as cancelled (going to the background).
    void cancelAllTouches();

    // Input queued by the host between frames, delivered by the Director at
    // the start of the next frame.
    enum class InputKind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyPressed, KeyReleased };
    void queueTouch(InputKind kind, int id, const Vec2& point);
    void queueKey(KeyCode code, bool pressed);
    void flushQueuedInput();

    // The listeners of a type that would hear an event now, in delivery
    // order; for events raised outside the dispatcher (physics contacts).
    std::vector<Ref<EventListener>> getDeliverableListeners(EventListener::Type type);

    size_t getListenerCount() const;
    size_t getListenerCountForTarget(const Node* node) const;
    const Touch* getActiveTouch(int id) const;

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct QueuedInput {
        InputKind kind;
        int id;
        Vec2 point;
        KeyCode key;
    };

    void add(EventListener* listener);
    void dispatchTouch(Phase phase, int id, const Vec2& point);
    void dispatchOneByOne(Phase phase, Touch* touch, bool& swallowed);
    void dispatchAllAtOnce(Phase phase, Touch* touch);
    // The listeners of a type in delivery order, retained for the duration.
    std::vector<Ref<EventListener>> collect(EventListener::Type type);
    void collectSceneGraph(Node* node, EventListener::Type type, std::vector<Ref<EventListener>>& out) const;
    bool isDeliverable(const EventListener* listener) const;
    void detach(EventListener* listener);

    std::vector<Ref<EventListener>> m_fixed;
    std::unordered_map<const Node*, std::vector<Ref<EventListener>>> m_byNode;
    size_t m_sceneGraphCounts[4] = {0, 0, 0, 0};
    std::unordered_map<int, Ref<Touch>> m_touches;
    std::vector<QueuedInput> m_queue;
    uint64_t m_nextOrder = 0;
    bool m_fixedDirty = false;
    bool m_enabled = true;
};

} // namespace eng
