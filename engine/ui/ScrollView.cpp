/*
 * Moves an inner container behind a clipped window, by finger, by timed slide or by glide.
 * Touches, the view's own or passed on from a child widget, run through beginScroll, moveScroll
 * and endScroll. A release may start a spring back or a glide, both driven by tick under one
 * schedule key, and a new press or slide stops whichever is running. Offsets are changed here
 * through the virtual moveContainerTo, which also tells the delegate. It applies no limits, so
 * callers that need them clamp first.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
const char* const kScrollKey = "eng.scrollview";
constexpr double kSampleWindow = 0.1;   // seconds of finger motion that set the glide speed
} // namespace

ScrollView* ScrollView::create() {
    return makeObject<ScrollView>([](ScrollView* v) { return v->init(); });
}

ScrollView* ScrollView::create(const Size& viewSize) {
    ScrollView* v = create();
    if (v) v->setContentSize(viewSize);
    return v;
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    m_container = Layout::create();
    if (!m_container) return false;
    insertChild(m_container, 0);   // not through addChild, which hands children to the container
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

// ---- container -----------------------------------------------------------------

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // Applies the minimum size again, since a larger view may have outgrown the container.
    if (m_container) setInnerContainerSize(m_container->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    Size s(std::max(size.width, m_contentSize.width), std::max(size.height, m_contentSize.height));
    Size old = m_container->getContentSize();
    Vec2 pos = m_container->getPosition();
    m_container->setContentSize(s);
    // The top edge stays where it was.
    pos.y += old.height - s.height;
    // For example, a height going from 300 to 400 at y = -50 gives y = -150: the top edge is at
    // 250 both times. The clamp then pulls the offset inside the new limits.
    moveContainerTo(clampOffset(pos));
}

const Size& ScrollView::getInnerContainerSize() const { return m_container->getContentSize(); }

void ScrollView::setInnerContainerPosition(const Vec2& position) { moveContainerTo(position); }

Vec2 ScrollView::getInnerContainerPosition() const { return m_container->getPosition(); }

// A view 100 high over a container 300 high allows y from -200 (top shown) to 0 (bottom shown). A
// container shorter than the view, say 60, gets 40 for both limits and so sits at the top.
Vec2 ScrollView::minContainerOffset() const {
    const Size& c = m_container->getContentSize();
    return {std::min(0.f, m_contentSize.width - c.width), m_contentSize.height - c.height};
}

Vec2 ScrollView::maxContainerOffset() const {
    const Size& c = m_container->getContentSize();
    return {0.f, std::max(0.f, m_contentSize.height - c.height)};
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return {clampf(offset.x, lo.x, hi.x), clampf(offset.y, lo.y, hi.y)};
}

// With NONE the result is zero, so a drag never passes the distance thresholds and moves nothing.
Vec2 ScrollView::allowedDelta(const Vec2& d) const {
    switch (m_direction) {
    case Direction::VERTICAL: return {0.f, d.y};
    case Direction::HORIZONTAL: return {d.x, 0.f};
    case Direction::BOTH: return d;
    case Direction::NONE: break;
    }
    return {};
}

void ScrollView::moveContainerTo(const Vec2& offset) {
    m_container->setPosition(offset);
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

Vec2 ScrollView::getContentOffset() const { return m_container->getPosition(); }

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        // An animated move goes to the offset as given, even outside the limits.
        startAutoScroll(offset, 0.15f);
        return;
    }
    stopAutoScroll();
    moveContainerTo(m_bounce ? offset : clampOffset(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) { startAutoScroll(offset, seconds); }

// The y axis points upwards, so the top is shown at the smallest y offset. Each jump and scroll
// keeps the other axis as it is.
void ScrollView::jumpToTop() { setContentOffset({getContentOffset().x, minContainerOffset().y}); }
void ScrollView::jumpToBottom() { setContentOffset({getContentOffset().x, maxContainerOffset().y}); }
void ScrollView::jumpToLeft() { setContentOffset({maxContainerOffset().x, getContentOffset().y}); }
void ScrollView::jumpToRight() { setContentOffset({minContainerOffset().x, getContentOffset().y}); }
void ScrollView::scrollToTop(float s) { startAutoScroll({getContentOffset().x, minContainerOffset().y}, s); }
void ScrollView::scrollToBottom(float s) { startAutoScroll({getContentOffset().x, maxContainerOffset().y}, s); }

// ---- children go into the container ------------------------------------------------

void ScrollView::addChild(Node* child) { m_container->addChild(child); }
void ScrollView::addChild(Node* child, int z) { m_container->addChild(child, z); }
void ScrollView::addChild(Node* child, int z, int tag) { m_container->addChild(child, z, tag); }
void ScrollView::addChild(Node* child, int z, const std::string& name) { m_container->addChild(child, z, name); }

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child == m_container) return;   // the view cannot live without it
    m_container->removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    if (m_container) m_container->removeAllChildrenWithCleanup(cleanup);
}

// ---- dragging ------------------------------------------------------------------------

void ScrollView::handlePress(Touch* touch) { beginScroll(touch->getLocation()); }
void ScrollView::handleMove(Touch* touch) { moveScroll(touch->getLocation()); }
void ScrollView::handleRelease(Touch* touch) { endScroll(); }

// A child's touch is tracked from its start, but the view scrolls only after taking it over; until
// then only the distance along the allowed direction is checked.
void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    Vec2 p = touch->getLocation();
    switch (event) {
    case TouchEventType::BEGAN:
        beginScroll(p);
        break;
    case TouchEventType::MOVED:
        if (!m_dragging) break;
        if (!m_childTakenOver && allowedDelta(p - m_touchStart).length() > kChildCancelDistance) {
            m_childTakenOver = true;
            // Marks the touch as a drag already, so moveScroll skips its own threshold test.
            m_touchMoved = true;
            m_lastTouch = p;   // scroll from here on, without a jump
        }
        if (m_childTakenOver) {
            sender->setHighlighted(false);
            moveScroll(p);
        }
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        // This runs for a plain tap on a child too, so a spring back that the press interrupted is
        // started again.
        if (m_dragging) endScroll();
        break;
    }
}

void ScrollView::beginScroll(const Vec2& location) {
    // Touching a moving view stops it where it is.
    stopAutoScroll();
    m_dragging = true;
    m_touchMoved = false;
    m_childTakenOver = false;
    m_touchStart = m_lastTouch = location;
    m_samples.clear();
}

void ScrollView::moveScroll(const Vec2& location) {
    if (!m_dragging) return;
    if (!m_touchMoved) {
        // Small wobbles of a tap move nothing.
        if (allowedDelta(location - m_touchStart).length() <= kTouchMoveThreshold) return;
        // For the view's own touches m_lastTouch is still the starting point here, so the first
        // step covers the whole distance: a finger 8 points away moves the content by 8.
        m_touchMoved = true;
    }
    Vec2 delta = allowedDelta(location - m_lastTouch);
    m_lastTouch = location;
    double now = Director::getInstance()->getTotalTime();
    m_samples.push_back({now, delta});
    while (!m_samples.empty() && now - m_samples.front().time > kSampleWindow) m_samples.pop_front();

    Vec2 cur = getContentOffset();
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    Vec2 next = cur + delta;
    auto limit = [this](float c, float d, float n, float l, float h) {
        if (n >= l && n <= h) return n;
        // With bounce, a step that ends outside counts half: from -4 with a limit of 0, a delta of
        // 10 gives -4 + 5 = 1.
        return m_bounce ? c + d * 0.5f : clampf(n, l, h);
    };
    next.x = limit(cur.x, delta.x, next.x, lo.x, hi.x);
    next.y = limit(cur.y, delta.y, next.y, lo.y, hi.y);
    if (next != cur) moveContainerTo(next);
}

void ScrollView::endScroll() {
    if (!m_dragging) return;
    m_dragging = false;
    Vec2 off = getContentOffset();
    // Springing back comes before gliding, so a release outside the limits never starts a glide.
    if (isOutOfBounds(off)) {
        if (m_bounce) startAutoScroll(clampOffset(off), kBounceBackDuration);
        else moveContainerTo(clampOffset(off));
        return;
    }
    if (!m_inertia || !m_touchMoved || m_samples.empty()) return;
    Vec2 sum;
    for (const auto& s : m_samples) sum += s.delta;
    // The span runs up to the release, not to the last sample, so a finger that rests before
    // lifting gives a lower speed: 30 points over 0.1 s make 300 points per second, over 0.5 s
    // only 60.
    double span = Director::getInstance()->getTotalTime() - m_samples.front().time;
    // The floor of one 60th of a second prevents a division by zero when the only sample was taken
    // in this frame.
    float seconds = static_cast<float>(std::max(span, 1.0 / 60.0));
    m_velocity = sum / seconds;
    if (m_velocity.length() < kStopSpeed) return;
    m_decelerating = true;
    if (!isScheduled(kScrollKey)) schedule([this](float dt) { tick(dt); }, kScrollKey);
}

// ---- gliding and springing back ---------------------------------------------------------

void ScrollView::startAutoScroll(const Vec2& target, float seconds) {
    stopAutoScroll();
    if (seconds <= 0.f) {
        moveContainerTo(target);
        // The end hook runs inside this call, before the caller goes on; a timed slide gets it
        // from tick.
        onAutoScrollEnded();
        return;
    }
    m_autoScrolling = true;
    m_autoFrom = getContentOffset();
    m_autoTo = target;
    m_autoDuration = seconds;
    m_autoElapsed = 0.f;
    if (!isScheduled(kScrollKey)) schedule([this](float dt) { tick(dt); }, kScrollKey);
}

// Ends a slide or glide without calling onAutoScrollEnded; tick calls that itself when the motion
// runs out.
void ScrollView::stopAutoScroll() {
    m_autoScrolling = false;
    m_decelerating = false;
    m_velocity = Vec2();
    if (isScheduled(kScrollKey)) unschedule(kScrollKey);
}

void ScrollView::tick(float dt) {
    Ref<ScrollView> keep(this);   // delegates may remove the view
    if (m_autoScrolling) {
        m_autoElapsed += dt;
        float t = std::min(1.f, m_autoElapsed / m_autoDuration);
        // At half the time, 1 - 0.5^3 = 0.875 of the way is done.
        float eased = 1.f - (1.f - t) * (1.f - t) * (1.f - t);   // ease out
        moveContainerTo(m_autoFrom + (m_autoTo - m_autoFrom) * eased);
        if (t >= 1.f - 1e-5f) {
            // Stopping comes before the hook, so a new slide started from the hook is not
            // cancelled.
            stopAutoScroll();
            onAutoScrollEnded();
        }
        return;
    }
    if (m_decelerating) {
        Vec2 off = getContentOffset() + allowedDelta(m_velocity * dt);
        // The exponent makes the braking independent of the frame rate: a step of 1/30 s keeps
        // 0.95^2 = 0.9025 of the speed. Inside the limits, a glide starting at 300 points per
        // second falls below the stop speed of 30 after 45 steps of 1/60 s.
        m_velocity *= std::pow(kDecelerationPerFrame, dt * 60.f);
        bool outside = isOutOfBounds(off);
        if (outside && !m_bounce) {
            off = clampOffset(off);
            // Zero speed makes the test below end the glide in this same tick.
            m_velocity = Vec2();
        } else if (outside) {
            m_velocity *= std::pow(0.7f, dt * 60.f);   // the overshoot brakes hard
        }
        moveContainerTo(off);
        if (m_velocity.length() < kStopSpeed) {
            m_decelerating = false;
            if (isOutOfBounds(off)) {
                // The end hook then waits until the spring back is over.
                startAutoScroll(clampOffset(off), kBounceBackDuration);
            } else {
                stopAutoScroll();
                onAutoScrollEnded();
            }
        }
        return;
    }
    stopAutoScroll();
}

} // namespace eng
