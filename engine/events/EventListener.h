#pragma once
// Base of every listener. A listener is registered with the dispatcher either
// for a node (scene-graph priority: front-most node first, and only while the
// node is in the running scene and not paused) or with a fixed priority.
#include <cstdint>

#include "engine/base/Object.h"

namespace eng {

class Node;

class EventListener : public Object {
public:
    enum class Type { TouchOneByOne, TouchAllAtOnce, Keyboard, PhysicsContact };

    Type getType() const { return m_type; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool isRegistered() const { return m_registered; }
    bool isPaused() const { return m_paused; }
    // The node whose scene-graph position orders it; null for fixed priorities.
    Node* getAssociatedNode() const { return m_node; }
    int getFixedPriority() const { return m_fixedPriority; }

    // A fresh, unregistered listener with the same handlers.
    virtual EventListener* clone() const = 0;
    // Whether the listener has what it needs to be registered.
    virtual bool checkAvailable() const = 0;

protected:
    explicit EventListener(Type type) : m_type(type) {}

private:
    friend class EventDispatcher;

    Type m_type;
    bool m_enabled = true;
    bool m_registered = false;
    bool m_paused = false;
    Node* m_node = nullptr;
    int m_fixedPriority = 0;
    uint64_t m_order = 0;
};

} // namespace eng
