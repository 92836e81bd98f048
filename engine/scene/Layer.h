#pragma once
// A full-screen container for a screen's content. Its position names its
// bottom-left corner (the anchor is ignored for placement). It offers
// overridable input handlers that a screen binds to the listeners it
// registers itself; nothing is registered for it.
#include <vector>

#include "engine/events/KeyCode.h"
#include "engine/scene/Node.h"

namespace eng {

class Event;
class Touch;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    // One by one: began claims every touch unless overridden.
    virtual bool onTouchBegan(Touch* touch, Event* event) { return true; }
    virtual void onTouchMoved(Touch* touch, Event* event) {}
    virtual void onTouchEnded(Touch* touch, Event* event) {}
    virtual void onTouchCancelled(Touch* touch, Event* event) {}
    // All at once.
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {}
    // Keys.
    virtual void onKeyPressed(KeyCode code, Event* event) {}
    virtual void onKeyReleased(KeyCode code, Event* event) {}
};

} // namespace eng
