#pragma once
// The base of the user-interface widgets: a node with its own renderers
// (pictures and texts drawn between its negative-z and other children, not
// listed among its children), a touch handler that can be switched on, and
// the states enabled (takes touches), bright (normal or disabled look) and
// highlighted (the finger is on it).
//
// Touches: a touch-enabled widget claims a touch that begins inside its
// content rectangle (in its own space) while it, its ancestors and the
// widgets above it are visible and enabled and no clipping layout around it
// cuts that point off; it swallows claimed touches unless told otherwise.
// Its listeners hear BEGAN, MOVED, then ENDED when the finger lifts on it or
// CANCELED when it lifts elsewhere (or the touch is cancelled); a click
// listener hears a lift on it. Scrolling containers above it see the touch
// too and may take it over (the widget then ends with CANCELED).
#include <functional>
#include <string>
#include <vector>

#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Node.h"

namespace eng {

class Event;
class Touch;

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class TextureResType { LOCAL, PLIST };   // an image file, or a sprite-frame name
    enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };
    using ccWidgetTouchCallback = std::function<void(Object*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Object*)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setBright(bool bright);
    bool isBright() const { return m_bright; }
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return m_swallowTouches; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

    // One listener each; setting again replaces it.
    void addTouchEventListener(const ccWidgetTouchCallback& callback) { m_touchCallback = callback; }
    void addClickEventListener(const ccWidgetClickCallback& callback) { m_clickCallback = callback; }

    // Whether a world point falls on the widget (its content rectangle).
    virtual bool hitTest(const Vec2& worldPoint) const;
    // False when a clipping layout around the widget hides the point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;

    const Vec2& getTouchBeganPosition() const { return m_touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return m_touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return m_touchEndPosition; }

    // When off, the size follows the widget's picture or text.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return m_ignoreSize; }
    void setContentSize(const Size& size) override;
    // The natural size of what the widget shows.
    virtual Size getVirtualRendererSize() const { return m_contentSize; }

    // Layouts with clipping on: children outside their rectangle take no touches.
    virtual bool clipsChildren() const { return false; }

    // The nearest widget among the ancestors.
    Widget* getWidgetParent() const;

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

    // A descendant's touch passing by: containers that scroll take it over;
    // others hand it on to their own widget parent.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void onEnter() override;

protected:
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void onSizeChanged() {}
    // Touch phases as the widget handles them; containers extend these.
    virtual void handlePress(Touch* touch) {}
    virtual void handleMove(Touch* touch) {}
    virtual void handleRelease(Touch* touch) {}
    virtual void handleCancel(Touch* touch) { handleRelease(touch); }

    // A picture renderer: a sprite, or a nine-slice sprite when `scale9`,
    // from a file or a sprite frame; null (with a log line) when missing.
    // `natural` receives the picture's own size.
    static Node* createPicture(const std::string& name, TextureResType type, bool scale9, const Rect& capInsets,
                               Size& natural);

    // Renderers: owned, drawn in order with the widget's displayed colour
    // and opacity, outside the child list.
    void addProtectedRenderer(Node* renderer);
    void removeProtectedRenderer(Node* renderer);
    // Lays a renderer over the content rectangle: centred, and scaled to
    // fill it unless `keepScale`.
    void fitRenderer(Node* renderer, const Size& natural, bool keepScale) const;
    // What a renderer shows in: the widget's displayed colour and opacity.
    virtual void updateRendererDisplay(Node* renderer) const;

    void propagateTouchEvent(TouchEventType event, Touch* touch);
    void fireTouchEvent(TouchEventType event);
    void updateBrightState();
    bool isAncestorsEnabled() const;

    bool m_enabled = true;
    bool m_bright = true;
    bool m_touchEnabled = false;
    bool m_swallowTouches = true;
    bool m_highlighted = false;
    bool m_hit = false;
    bool m_ignoreSize = false;
    BrightStyle m_brightStyle = BrightStyle::NONE;
    Vec2 m_touchBeganPosition, m_touchMovePosition, m_touchEndPosition;
    ccWidgetTouchCallback m_touchCallback;
    ccWidgetClickCallback m_clickCallback;
    Size m_customSize;                          // the size asked for, kept while ignored
    Ref<EventListenerTouchOneByOne> m_touchListener;
    std::vector<Ref<Node>> m_renderers;
};

} // namespace eng
