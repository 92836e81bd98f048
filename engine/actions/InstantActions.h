#pragma once
// Actions that act at once: visibility, flips, placement, removal and
// call-backs. In a sequence each runs at its moment in the line.
#include <functional>

#include "engine/actions/ActionInstant.h"
#include "engine/base/Geometry.h"

namespace eng {

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
};

class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped);
    void update(float t) override;

private:
    bool m_flipped = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flipped);
    void update(float t) override;

private:
    bool m_flipped = false;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;

private:
    Vec2 m_position;
};

// Takes the node out of its parent (with cleanup by default, which also
// ends the node's actions, this one included).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

private:
    bool m_cleanup = true;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    void update(float t) override;

private:
    std::function<void()> m_function;
};

// Call-back that receives the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    void update(float t) override;

private:
    std::function<void(Node*)> m_function;
};

} // namespace eng
