#pragma once
// Actions that move a node along a path: straight, hopping, and along a
// cubic Bézier curve. The "By" forms are relative to where the node stands
// when the action starts; the "To" forms end at an absolute point.
//
// Moves stack: whatever else moved the node since the last frame (another
// move, the game's own per-frame code) is kept and the path shifts with it.
#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace eng {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool initWithDuration(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Shifts the path by what moved the node since the last update.
    void followDrift();
    virtual Vec2 positionAt(float t) const;

    Vec2 m_delta;
    Vec2 m_startPosition;
    Vec2 m_endPosition;
    Vec2 m_previousPosition;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;

private:
    Vec2 m_destination;
};

// `jumps` hops of `height` points while travelling by `delta`.
class JumpBy : public MoveBy {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& delta, float height, int jumps);

protected:
    Vec2 positionAt(float t) const override;

    float m_height = 0.f;
    int m_jumps = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;

private:
    Vec2 m_destination;
};

struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Points of the config are relative to the start position.
class BezierBy : public MoveBy {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;

protected:
    Vec2 positionAt(float t) const override;

    BezierConfig m_config;     // as given
    BezierConfig m_relative;   // relative to the start position
};

// Points of the config are absolute positions.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
};

} // namespace eng
