#pragma once
// The base of everything a node can run: a tag, the node it runs on, and the
// step/update/stop contract the ActionManager drives once per frame.
//
// Life of an action: the manager sets the target when the action is added,
// calls startWithTarget() on its first step (so start values are read when
// the action really begins), step(dt) every frame until isDone(), then
// stop(). stop() may also come from inside the action's own update, when a
// call-back removes the node or its actions; after it getTarget() is null
// and the action leaves the node alone.
#include "engine/base/Object.h"

namespace eng {

class Node;

// Times closer than this count as equal, so that float frame times add up to
// a duration on the frame where they should (0.3 s at 60 fps: frame 18).
inline constexpr double kActionTimeEpsilon = 1e-5;

class Action : public Object {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Ends the action; it no longer touches its target.
    virtual void stop();
    // Advances by `dt` seconds.
    virtual void step(float dt) {}
    // Applies progress `t` (0 at the start, 1 at the end; easings may go past).
    virtual void update(float t) {}
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return m_target; }
    // The node the action was run on; kept after stop() for bookkeeping.
    Node* getOriginalTarget() const { return m_originalTarget; }
    bool isStarted() const { return m_started; }

    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Node* m_target = nullptr;           // weak: the manager keeps the node alive
    Node* m_originalTarget = nullptr;
    bool m_started = false;
    int m_tag = kInvalidTag;

private:
    friend class ActionManager;
    bool m_managed = false;             // held by an ActionManager
};

// An action with a known length in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds < 0.f ? 0.f : seconds; }

protected:
    float m_duration = 0.f;
};

} // namespace eng
