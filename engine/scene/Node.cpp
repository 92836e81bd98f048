/*
 * Keeps the scene tree: a parent owns its children through Ref, while a child points back with a
 * plain pointer. Transform setters only mark the cached matrix stale, and it is rebuilt when next
 * asked for; child order is likewise sorted on demand. Entering and leaving the running scene
 * spreads from a node to its children and resumes or pauses its schedules, actions and listeners,
 * which the Director's managers hold under the node's address. Each frame visit() walks the tree,
 * combining matrices and drawing in z order.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
// Arrival order across all nodes; only comparisons among siblings matter.
uint64_t g_arrival = 0;

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
ActionManager* actions() { return Director::getInstance()->getActionManager(); }
} // namespace

Node* Node::create() {
    return makeObject<Node>([](Node* n) { return n->init(); });
}

Node::Node() = default;

bool Node::init() { return true; }

Node::~Node() {
    if (m_physicsBody) setPhysicsBody(nullptr);   // the body must not keep a dead node
    // Children held by someone else outlive this node, so their back pointer must not go on naming
    // it.
    for (auto& child : m_children) child->m_parent = nullptr;
    Director* director = Director::getInstance();
    // The managers know the node by address, and the update call-back captures this; whatever
    // stayed registered would reach a destroyed object.
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    director->getActionManager()->removeAllActionsFromTarget(this);
}

// ---- transform -------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    m_position = p;
    m_transformDirty = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
    m_transformDirty = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
    m_transformDirty = true;
}

void Node::setScale(float s) {
    m_scaleX = m_scaleY = s;
    m_transformDirty = true;
}

void Node::setScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
    m_transformDirty = true;
}

void Node::setScaleX(float sx) {
    m_scaleX = sx;
    m_transformDirty = true;
}

void Node::setScaleY(float sy) {
    m_scaleY = sy;
    m_transformDirty = true;
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    m_transformDirty = true;
}

void Node::setSkewX(float degrees) {
    m_skewX = degrees;
    m_transformDirty = true;
}

void Node::setSkewY(float degrees) {
    m_skewY = degrees;
    m_transformDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchor = ignore;
    m_transformDirty = true;
}

// Returns a reference to the cached matrix, which a later rebuild overwrites; copy it to keep a
// value across changes.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (!m_transformDirty) return m_transform;
    // translate(position) * rotate * skew * scale * translate(-anchor): the
    // node turns and scales about its anchor, which sits at its position
    // (or, ignoring the anchor, the unscaled box's corner sits there).
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 at = m_position;
    // For a 100 x 50 box anchored at its middle and positioned at (200, 100), the lower-left
    // corner normally lands at (150, 75). Adding the anchor here cancels the step back at the end
    // and puts the unscaled corner at (200, 100).
    if (m_ignoreAnchor) at += anchor;
    AffineTransform t = AffineTransform::translation(at.x, at.y);
    if (m_rotation != 0.f) {
        float r = degToRad(m_rotation);   // clockwise on a y-up screen
        float c = std::cos(r), s = std::sin(r);
        // The negative sine makes the turn clockwise: at 90 degrees the point (1, 0) goes to (0,
        // -1).
        t = t.concat(AffineTransform{c, -s, s, c, 0, 0});
    }
    if (m_skewX != 0.f || m_skewY != 0.f)
        t = t.concat(AffineTransform{1, std::tan(degToRad(m_skewY)), std::tan(degToRad(m_skewX)), 1, 0, 0});
    if (m_scaleX != 1.f || m_scaleY != 1.f) t = t.concat(AffineTransform{m_scaleX, 0, 0, m_scaleY, 0, 0});
    if (anchor.x != 0.f || anchor.y != 0.f) t = t.concat(AffineTransform::translation(-anchor.x, -anchor.y));
    m_transform = t;
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

// Multiplies each ancestor's matrix on the left, up to the root. It does not depend on a previous
// visit(), so positions are current even before the first drawing.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
// The AR variants measure from the anchor instead of the box corner: in a 100 x 50 box anchored at
// its middle, corner-based (60, 30) becomes (10, 5).
Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2{};
}
Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2{};
}

// Given in the parent's space and from this node's content size alone; children that reach outside
// it do not count.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect{0, 0, m_contentSize.width, m_contentSize.height});
}

// ---- tree ------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->m_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        logError("Node::addChild: null child");
        return;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        logError("Node::addChild: null child");
        return;
    }
    // Set before insertion, because a running parent calls the child's onEnter() at once and that
    // may read the tag.
    child->m_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        logError("Node::addChild: null child");
        return;
    }
    child->m_name = name;
    insertChild(child, localZOrder);
}

// A child has to be taken from its old parent first; otherwise it is refused and stays where it
// is. In a running parent it enters immediately, before the add call returns.
void Node::insertChild(Node* child, int z) {
    if (child->m_parent) {
        logError("Node::addChild: the child already has a parent");
        return;
    }
    if (child == this) {
        logError("Node::addChild: a node cannot be its own child");
        return;
    }
    child->m_parent = this;
    child->m_localZOrder = z;
    child->m_orderOfArrival = ++g_arrival;
    // Appending keeps the list sorted unless the new z is below the last one.
    if (!m_children.empty() && m_children.back()->m_localZOrder > z) m_childrenDirty = true;
    m_children.emplace_back(child);
    if (m_running) {
        child->onEnter();
        // onEnter() may have removed the child or stopped this node, in which case the second
        // notice no longer applies.
        if (child->m_parent == this && m_running) child->onEnterTransitionDidFinish();
    }
}

// Sorts by z and, for equal z, by arrival. The list is put in order inside a const method, so even
// a read through getChildren() may move its elements.
void Node::sortAllChildren() const {
    if (!m_childrenDirty) return;
    std::stable_sort(m_children.begin(), m_children.end(), [](const Ref<Node>& a, const Ref<Node>& b) {
        return a->m_localZOrder != b->m_localZOrder ? a->m_localZOrder < b->m_localZOrder
                                                    : a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_childrenDirty = false;
}

const std::vector<Ref<Node>>& Node::getChildren() const {
    sortAllChildren();
    return m_children;
}

// Searches direct children alone; with duplicate tags, the one with the lowest z wins, then the
// one that arrived first.
Node* Node::getChildByTag(int tag) const {
    for (const auto& child : getChildren())
        if (child->m_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // Unnamed nodes have an empty name, so without this check an empty query would match the first
    // of them.
    if (name.empty()) return nullptr;
    for (const auto& child : getChildren())
        if (child->m_name == name) return child;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == m_localZOrder) return;
    m_localZOrder = z;
    if (m_parent) {
        // A re-ordered node comes after the siblings already at that z.
        m_orderOfArrival = ++g_arrival;
        // Only marks the parent's list: sorting now would shift the children under a caller that
        // is walking them.
        m_parent->m_childrenDirty = true;
    }
}

// The child leaves while still linked to its parent, so its exit and cleanup code can still reach
// it. Without cleanup its actions, schedules and listeners stay registered but paused, and come
// back when it is added again.
void Node::detachChild(size_t index, bool cleanup) {
    // Keeps the child alive through the calls below, even if one of them drops the list's
    // reference.
    Ref<Node> child = m_children[index];
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // onExit and cleanup may have changed the list; find the child again.
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [&](const Ref<Node>& c) { return c.get() == child.get(); });
    // A nested removal has already unlinked the child and arranged its release; doing so again
    // would touch an unrelated entry.
    if (it == m_children.end()) return;
    child->m_parent = nullptr;
    // The release is deferred to the end of the frame, so a node that removes
    // itself from inside its own update or call-back stays valid until it returns.
    child->retain();
    child->autorelease();
    m_children.erase(it);
}

void Node::removeChild(Node* child, bool cleanup) {
    // Also makes a repeated removal harmless, since a detached child no longer names this node as
    // its parent.
    if (!child || child->m_parent != this) return;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
    else
        log("Node::removeChildByTag: no child with tag %d", tag);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
    else
        log("Node::removeChildByName: no child named \"%s\"", name.c_str());
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Ref<Node>> children;
    // Emptying the list first lets exit and cleanup code add new children without disturbing this
    // loop; those additions stay in the node.
    children.swap(m_children);
    m_childrenDirty = false;
    for (auto& child : children) {
        // A child that an earlier one's call-back has moved elsewhere belongs to its new parent
        // and must not be detached here.
        if (child->m_parent != this) continue;
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->m_parent = nullptr;
        // The paired retain and autorelease hold the child past the end of the local list, as in
        // detachChild().
        child->retain();
        child->autorelease();
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

// ---- display ---------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
    // The parent's flag decides, not the node's own, and a parent that does not cascade shields
    // its children from everything above it.
    if (!m_parent || !m_parent->m_cascadeOpacity) return m_opacity;
    // Own opacity 200 under a displayed 128 gives 25600 / 255, cut down to 100; 255 on either side
    // leaves the other value unchanged.
    return static_cast<uint8_t>(m_opacity * m_parent->getDisplayedOpacity() / 255);
}

Color3B Node::getDisplayedColor() const {
    if (!m_parent || !m_parent->m_cascadeColor) return m_color;
    Color3B p = m_parent->getDisplayedColor();
    // Each channel is multiplied separately, so white leaves the parent's colour as it is and
    // black stays black.
    return {static_cast<uint8_t>(m_color.r * p.r / 255), static_cast<uint8_t>(m_color.g * p.g / 255),
            static_cast<uint8_t>(m_color.b * p.b / 255)};
}

// ---- life ------------------------------------------------------------------

namespace {
// Life-cycle calls may change the list; walk a copy and skip who has left.
template <class F>
void forEachChild(const Node* parent, const std::vector<Ref<Node>>& children, F&& f) {
    if (children.empty()) return;
    // The copied references also keep each child alive until the walk ends, even if a call removes
    // it.
    std::vector<Ref<Node>> copy = children;
    for (auto& child : copy)
        if (child->getParent() == parent) f(child.get());
}
} // namespace

// The node is running and resumed before its children enter, so a child added by their code enters
// at once too. A pause() made before entering does not last, because resume() clears it.
void Node::onEnter() {
    m_running = true;
    resume();
    forEachChild(this, getChildren(), [](Node* c) { c->onEnter(); });
}

void Node::onEnterTransitionDidFinish() {
    forEachChild(this, getChildren(), [](Node* c) { c->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChild(this, getChildren(), [](Node* c) { c->onExitTransitionDidStart(); });
}

// Marked as stopped before the children leave, so anything added to this node from their exit code
// does not enter.
void Node::onExit() {
    pause();
    m_running = false;
    forEachChild(this, getChildren(), [](Node* c) { c->onExit(); });
}

// Clears this node's registrations before going down to the children. It does not unlink anything;
// the removal methods do that afterwards.
void Node::cleanup() {
    stopAllActions();
    scheduler()->unscheduleAllForTarget(this);
    dispatcher()->removeEventListenersForTarget(this);
    forEachChild(this, getChildren(), [](Node* c) { c->cleanup(); });
}

// Applies to this node alone; children go on running unless paused themselves. The flag also makes
// schedules and actions added later start paused.
void Node::pause() {
    m_paused = true;
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
    dispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    m_paused = false;
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
    dispatcher()->resumeEventListenersForTarget(this);
}

// ---- schedules -------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // A node outside the running scene, or paused, registers in a paused state and starts ticking
    // with resume(), which onEnter() calls. Capturing this is possible because the destructor
    // removes the schedule.
    scheduler()->scheduleUpdate(this, priority, !m_running || m_paused, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    schedule(std::move(callback), 0.f, kRepeatForever, 0.f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0.f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    if (!callback) {
        logError("Node::schedule: empty call-back for \"%s\"", key.c_str());
        return;
    }
    scheduler()->schedule(std::move(callback), this, interval, repeat, delay, !m_running || m_paused, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // No repeats and no interval, so the delay alone decides when the call-back runs.
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }

// ---- actions ---------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        logError("Node::runAction: null action");
        return nullptr;
    }
    // An action given to a node that is not yet on screen waits from its beginning until the node
    // enters.
    actions()->addAction(action, this, !m_running || m_paused);
    return action;
}

void Node::stopAllActions() { actions()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions()->removeAction(action); }
void Node::stopActionByTag(int tag) { actions()->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions()->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return actions()->getNumberOfRunningActionsInTarget(this); }

// ---- drawing ---------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hiding a node skips its whole subtree, whatever the children's own visibility; their
    // schedules and actions are not affected.
    if (!m_visible) return;
    // Built on the way down from the parent's matrix, which spares each node the climb to the root
    // that getNodeToWorldTransform() makes.
    AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    sortAllChildren();
    size_t i = 0;
    // Children with negative z are drawn first and so lie behind this node. With z values -1, 0
    // and 2 the order is -1, the node itself, 0, 2, which is why the list must be sorted before
    // the loop.
    for (; i < m_children.size() && m_children[i]->m_localZOrder < 0; ++i) m_children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < m_children.size(); ++i) m_children[i]->visit(renderer, world);
}

} // namespace eng
