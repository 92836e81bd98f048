#pragma once
// A clipped window onto a larger inner container that the finger drags
// along the allowed direction. The content offset is the inner container's
// position in the view: (0, 0) shows its bottom-left corner, and a vertical
// view shows the container's top when the offset's y is view height minus
// container height. Children added to the view go into the container.
//
// Dragging moves the container with the finger; past the ends it follows at
// half speed when bounce is on, and stops at the end otherwise. On release
// it springs back inside, or glides on with the finger's speed, slowing down
// (inertia). Touches that begin on a widget inside still scroll the view
// once the finger has moved far enough; the widget then gets CANCELED.
#include <deque>

#include "engine/ui/Layout.h"
#include "engine/ui/ScrollViewDelegate.h"

namespace eng {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

    static constexpr float kTouchMoveThreshold = 7.f;        // points: a drag, not a tap
    static constexpr float kChildCancelDistance = 10.f;      // points: the view takes a child's touch
    static constexpr float kBounceBackDuration = 0.3f;       // seconds
    static constexpr float kDecelerationPerFrame = 0.95f;    // speed kept per 1/60 s
    static constexpr float kStopSpeed = 30.f;                // points per second

    static ScrollView* create();
    static ScrollView* create(const Size& viewSize);
    bool init() override;

    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }

    Layout* getInnerContainer() const { return m_container; }
    Node* getContainer() const { return m_container; }
    // Never smaller than the view.
    virtual void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    Vec2 getInnerContainerPosition() const;
    void setViewSize(const Size& size) { setContentSize(size); }
    const Size& getViewSize() const { return m_contentSize; }

    // Unanimated offsets are kept inside when bounce is off.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    // The offsets that keep the container's ends inside the view.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void scrollToTop(float seconds);
    void scrollToBottom(float seconds);

    void setBounceEnabled(bool enabled) { m_bounce = enabled; }
    bool isBounceEnabled() const { return m_bounce; }
    void setBounceable(bool enabled) { m_bounce = enabled; }
    bool isBounceable() const { return m_bounce; }
    void setInertiaScrollEnabled(bool enabled) { m_inertia = enabled; }
    bool isInertiaScrollEnabled() const { return m_inertia; }

    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return m_delegate; }

    bool isDragging() const { return m_dragging; }
    // The finger has moved far enough for the touch to be a drag.
    bool isTouchMoved() const { return m_touchMoved; }
    bool isAutoScrolling() const { return m_autoScrolling || m_decelerating; }
    void stopAutoScroll();

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

protected:
    void onSizeChanged() override;
    void handlePress(Touch* touch) override;
    void handleMove(Touch* touch) override;
    void handleRelease(Touch* touch) override;

    // The scrolling itself, for the view's own touches and its children's.
    void beginScroll(const Vec2& location);
    void moveScroll(const Vec2& location);
    virtual void endScroll();
    // Moves the container to an offset (no limits) and tells the delegate.
    virtual void moveContainerTo(const Vec2& offset);
    // Where the offset must be to lie inside the limits.
    Vec2 clampOffset(const Vec2& offset) const;
    bool isOutOfBounds(const Vec2& offset) const { return clampOffset(offset) != offset; }
    Vec2 allowedDelta(const Vec2& delta) const;
    void startAutoScroll(const Vec2& target, float seconds);
    virtual void onAutoScrollEnded() {}
    void tick(float dt);

    Layout* m_container = nullptr;   // child
    Direction m_direction = Direction::VERTICAL;
    bool m_bounce = false;
    bool m_inertia = true;
    ScrollViewDelegate* m_delegate = nullptr;

    bool m_dragging = false;
    bool m_touchMoved = false;
    bool m_childTakenOver = false;
    Vec2 m_touchStart;
    Vec2 m_lastTouch;
    struct MoveSample {
        double time;
        Vec2 delta;
    };
    std::deque<MoveSample> m_samples;

    bool m_decelerating = false;
    Vec2 m_velocity;
    bool m_autoScrolling = false;
    Vec2 m_autoFrom, m_autoTo;
    float m_autoDuration = 0.f, m_autoElapsed = 0.f;
};

} // namespace eng
