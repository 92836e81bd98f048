/*
 * Gives a node touch handling, pressed and disabled looks, and renderers of its own. The touch
 * listener feeds the four onTouch methods: a claimed touch sets m_hit, and the later phases do
 * nothing without it. Each phase goes to the widget's own handler, to the widgets above it and to
 * the listener callback, in an order that differs between phases. The highlight follows the finger
 * and decides at the lift between ENDED with a click and CANCELED. Size changes end in
 * onSizeChanged, where subclasses lay out their renderers again.
 */
#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/UiUtils.h"

namespace eng {

Widget* Widget::create() {
    return makeObject<Widget>([](Widget* w) { return w->init(); });
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

Widget::~Widget() {
    // The listener's callbacks hold a plain pointer to this widget, so the dispatcher must let go
    // of it before the widget is gone.
    if (m_touchListener && m_touchListener->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(m_touchListener);
}

// ---- states ------------------------------------------------------------------

void Widget::setEnabled(bool enabled) {
    m_enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    m_bright = bright;
    updateBrightState();
}

void Widget::setHighlighted(bool highlighted) {
    // A finger moving about inside the widget sets the same value on every move; returning here
    // keeps the look hooks from running each time.
    if (highlighted == m_highlighted) return;
    m_highlighted = highlighted;
    updateBrightState();
}

// The disabled look wins over the highlight. The highlight flag is kept meanwhile, so turning
// bright on again under a finger shows the pressed look.
void Widget::updateBrightState() {
    if (!m_bright) {
        m_brightStyle = BrightStyle::NONE;
        onPressStateChangedToDisabled();
    } else if (m_highlighted) {
        m_brightStyle = BrightStyle::HIGHLIGHT;
        onPressStateChangedToPressed();
    } else {
        m_brightStyle = BrightStyle::NORMAL;
        onPressStateChangedToNormal();
    }
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == m_touchEnabled) return;
    m_touchEnabled = enabled;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (enabled) {
        // The listener is made once and kept when touches are switched off, so switching them on
        // again only registers it.
        if (!m_touchListener) {
            m_touchListener = EventListenerTouchOneByOne::create();
            if (!m_touchListener) return;
            m_touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
            m_touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
            m_touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
            m_touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        }
        m_touchListener->setSwallowTouches(m_swallowTouches);
        if (!m_touchListener->isRegistered()) dispatcher->addEventListenerWithSceneGraphPriority(m_touchListener, this);
    } else if (m_touchListener) {
        dispatcher->removeEventListener(m_touchListener);
        // The rest of a touch in progress is ignored from here on, as the later phases check this
        // flag.
        m_hit = false;
        setHighlighted(false);
    }
}

void Widget::onEnter() {
    // A clean-up on the way out drops the listener; coming back restores it.
    if (m_touchEnabled && m_touchListener && !m_touchListener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_touchListener, this);
    Node::onEnter();
}

void Widget::setSwallowTouches(bool swallow) {
    m_swallowTouches = swallow;
    if (m_touchListener) m_touchListener->setSwallowTouches(swallow);
}

// ---- size --------------------------------------------------------------------

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    m_ignoreSize = ignore;
    Node::setContentSize(ignore ? getVirtualRendererSize() : m_customSize);
    onSizeChanged();
}

void Widget::setContentSize(const Size& size) {
    // Remembered even while the size is ignored. With a natural size of 40x20, asking for 100x50
    // leaves 40x20 in force, and ignoreContentAdaptWithSize(false) later brings 100x50.
    m_customSize = size;
    Node::setContentSize(m_ignoreSize ? getVirtualRendererSize() : size);
    onSizeChanged();
}

// ---- hit testing ---------------------------------------------------------------

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Testing in the widget's own space keeps the rectangle right when the widget is moved, scaled
    // or rotated.
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0.f, 0.f, m_contentSize.width, m_contentSize.height).containsPoint(local);
}

// Clipping widgets can be nested, so the point must lie inside each of them up to the root. Plain
// nodes on the way are skipped.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<Widget*>(n);
        if (w && w->clipsChildren() && !w->hitTest(worldPoint)) return false;
    }
    return true;
}

Widget* Widget::getWidgetParent() const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n)) return w;
    return nullptr;
}

// Looks only at the widgets above; the widget's own flag is checked by the caller.
bool Widget::isAncestorsEnabled() const {
    for (Widget* w = getWidgetParent(); w; w = w->getWidgetParent())
        if (!w->isEnabled()) return false;
    return true;
}

// ---- touches -------------------------------------------------------------------

bool Widget::onTouchBegan(Touch* touch, Event*) {
    m_hit = false;
    if (!m_enabled || !isVisibleInTree(this) || !isAncestorsEnabled()) return false;
    Vec2 p = touch->getLocation();
    if (!hitTest(p) || !isClippingParentContainsPoint(p)) return false;
    m_hit = true;
    m_touchBeganPosition = p;
    Ref<Widget> keep(this);   // a call-back may remove the widget
    setHighlighted(true);
    handlePress(touch);
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    fireTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    if (!m_hit) return;
    m_touchMovePosition = touch->getLocation();
    Ref<Widget> keep(this);
    // Sliding off drops the highlight and sliding back restores it, so a finger may leave and
    // return and still click.
    setHighlighted(hitTest(m_touchMovePosition));
    handleMove(touch);
    propagateTouchEvent(TouchEventType::MOVED, touch);
    fireTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!m_hit) return;
    m_hit = false;
    m_touchEndPosition = touch->getLocation();
    Ref<Widget> keep(this);
    // The widgets above hear of the lift before the highlight is read, so one that clears it here
    // turns the lift into CANCELED without a click.
    propagateTouchEvent(TouchEventType::ENDED, touch);
    // This is the highlight as the last move left it; the lift position is not tested again. It
    // has to be read before the next line clears it.
    bool onIt = m_highlighted;
    setHighlighted(false);
    handleRelease(touch);
    if (onIt) {
        fireTouchEvent(TouchEventType::ENDED);
        if (m_clickCallback) {
            // Calls a copy, because the callback may set a new click listener and so destroy the
            // function while it runs.
            ccWidgetClickCallback click = m_clickCallback;
            click(this);
        }
    } else {
        fireTouchEvent(TouchEventType::CANCELED);
    }
}

// Here the widget's own handler runs before the widgets above are told, and no click can follow.
void Widget::onTouchCancelled(Touch* touch, Event*) {
    if (!m_hit) return;
    m_hit = false;
    m_touchEndPosition = touch->getLocation();
    Ref<Widget> keep(this);
    setHighlighted(false);
    handleCancel(touch);
    propagateTouchEvent(TouchEventType::CANCELED, touch);
    fireTouchEvent(TouchEventType::CANCELED);
}

void Widget::propagateTouchEvent(TouchEventType event, Touch* touch) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, this, touch);
}

// Passes the event up with the sender unchanged, so a container further up still knows which
// widget was touched. The climb ends at an override that does not pass it on.
void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::fireTouchEvent(TouchEventType event) {
    if (!m_touchCallback) return;
    ccWidgetTouchCallback callback = m_touchCallback;   // it may replace itself
    callback(this, event);
}

// ---- renderers -----------------------------------------------------------------

Node* Widget::createPicture(const std::string& name, TextureResType type, bool scale9, const Rect& capInsets,
                            Size& natural) {
    // Cleared first, so an empty name or a failed load reports a zero size, which fitRenderer
    // answers with scale 1.
    natural = Size();
    if (name.empty()) return nullptr;
    Node* picture = nullptr;
    if (scale9) {
        Scale9Sprite* s = type == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(name, capInsets)
                                                        : Scale9Sprite::create(name);
        // The sprite-frame variant took its cap insets at creation; the file variant gets them
        // only here.
        if (s && type == TextureResType::LOCAL) s->setCapInsets(capInsets);
        if (s) natural = s->getOriginalSize();
        picture = s;
    } else {
        Sprite* s = type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
        if (s) natural = s->getContentSize();
        picture = s;
    }
    if (!picture) logError("Widget: cannot load the picture \"%s\"", name.c_str());
    return picture;
}

// Null is ignored, so the result of a failed createPicture can be passed in directly.
void Widget::addProtectedRenderer(Node* renderer) {
    if (renderer) m_renderers.emplace_back(renderer);
}

// Drops the widget's reference, which may free the renderer; a caller still needing it must hold
// its own.
void Widget::removeProtectedRenderer(Node* renderer) {
    std::erase_if(m_renderers, [renderer](const Ref<Node>& r) { return r.get() == renderer; });
}

void Widget::fitRenderer(Node* renderer, const Size& natural, bool keepScale) const {
    if (!renderer) return;
    renderer->setAnchorPoint({0.5f, 0.5f});
    renderer->setPosition(m_contentSize.width / 2.f, m_contentSize.height / 2.f);
    if (keepScale || natural.width <= 0.f || natural.height <= 0.f)
        renderer->setScale(1.f);
    else
        renderer->setScale(m_contentSize.width / natural.width, m_contentSize.height / natural.height);
}

void Widget::updateRendererDisplay(Node* renderer) const {
    renderer->setColor(getDisplayedColor());
    renderer->setOpacity(getDisplayedOpacity());
}

void Widget::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    for (auto& r : m_renderers) {
        // Renderers are not children and inherit no colour or opacity, so both are copied to them
        // before each drawing.
        updateRendererDisplay(r);
        r->visit(renderer, nodeToWorld);
    }
}

} // namespace eng
