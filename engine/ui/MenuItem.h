#pragma once
// One choice in a Menu: a node that can be selected (the finger is on it),
// unselected, and activated (the finger lifted on it), which calls its
// call-back with the item as sender. Disabled items ignore touches. Colour
// and opacity cascade to the item's images.
#include <functional>

#include "engine/scene/Node.h"

namespace eng {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Object* sender)>;

    static MenuItem* create(const Callback& callback = {});
    bool init() override;
    bool initWithCallback(const Callback& callback);

    void setCallback(const Callback& callback) { m_callback = callback; }
    virtual void activate();
    virtual void selected() { m_selected = true; }
    virtual void unselected() { m_selected = false; }
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // Where touches hit it, in its parent's space.
    Rect rect() const { return getBoundingBox(); }

protected:
    Callback m_callback;
    bool m_selected = false;
    bool m_enabled = true;
};

} // namespace eng
