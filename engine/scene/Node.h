#pragma once
// The scene-graph node: a transform, children ordered by z then arrival, a
// display state (visibility, opacity, colour with optional cascade), and the
// node's share of the Director's services (schedules, actions, listeners),
// which start when the node enters the running scene and die at cleanup.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/scene/Scheduler.h"

namespace eng {

class Action;
class PhysicsBody;
class Renderer;
class Touch;

class Node : public Object {
public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // Transform
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Vec2{x, m_position.y}); }
    void setPositionY(float y) { setPosition(Vec2{m_position.x, y}); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    virtual void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const { return m_scaleX; }  // the x scale when they differ
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float getSkewX() const { return m_skewX; }
    float getSkewY() const { return m_skewY; }
    // Plain nodes keep the flags only; drawing nodes mirror their content.
    virtual void setFlippedX(bool flipped) { m_flippedX = flipped; }
    virtual void setFlippedY(bool flipped) { m_flippedY = flipped; }
    bool isFlippedX() const { return m_flippedX; }
    bool isFlippedY() const { return m_flippedY; }
    // When set, the position names the bottom-left corner instead of the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchor; }

    // Tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Sorted by z-order, equal z-orders in the order they were added.
    const std::vector<Ref<Node>>& getChildren() const;
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    // The user object is retained; user data is not owned.
    void setUserObject(Object* obj) { m_userObject = obj; }
    Object* getUserObject() const { return m_userObject.get(); }
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }

    // Display
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getOpacity() const { return m_opacity; }
    // Own opacity times that of every cascading ancestor in an unbroken chain.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }
    Color3B getDisplayedColor() const;
    // A cascading node passes its displayed opacity/colour down to its children.
    void setCascadeOpacityEnabled(bool on) { m_cascadeOpacity = on; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool on) { m_cascadeColor = on; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }

    // Geometry
    Rect getBoundingBox() const;   // parent space
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    // The same, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;

    // Life
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops this node's actions and schedules and removes its listeners, and
    // those of every descendant.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // Pause this node's schedules, actions and touch listeners (not children's).
    virtual void pause();
    virtual void resume();

    // Schedules
    virtual void update(float dt) {}
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Every frame.
    void schedule(std::function<void(float)> callback, const std::string& key);
    // Every `interval` seconds (0: every frame).
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    // Fires after `delay`, then every `interval`, `repeat` more times
    // (kRepeatForever: without end).
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Actions (run by the Director's ActionManager)
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Drawing: skips when invisible; children with z < 0, then draw, then the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {}

    // Physics: the body is retained and, once this node is in a physics
    // scene, follows the node's world transform (engine/physics).
    void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const { return m_physicsBody; }

    // Order of arrival among siblings (set when added or re-ordered).
    uint64_t getOrderOfArrival() const { return m_orderOfArrival; }
    void sortAllChildren() const;

    Node();

protected:
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);
    void markTransformDirty() { m_transformDirty = true; }

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1.f, m_scaleY = 1.f;
    float m_rotation = 0.f;
    float m_skewX = 0.f, m_skewY = 0.f;
    bool m_flippedX = false, m_flippedY = false;
    bool m_ignoreAnchor = false;
    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;

    mutable std::vector<Ref<Node>> m_children;
    mutable bool m_childrenDirty = false;
    Node* m_parent = nullptr;
    int m_localZOrder = 0;
    uint64_t m_orderOfArrival = 0;
    int m_tag = -1;
    std::string m_name;
    Ref<Object> m_userObject;
    void* m_userData = nullptr;

    bool m_visible = true;
    uint8_t m_opacity = 255;
    Color3B m_color = Color3B::WHITE;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;

    PhysicsBody* m_physicsBody = nullptr;   // retained by setPhysicsBody

    bool m_running = false;
    bool m_paused = false;   // pause() without a resume() since; also set while out of the tree

private:
    friend class EventDispatcher;
};

} // namespace eng
