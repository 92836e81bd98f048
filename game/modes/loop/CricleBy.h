#pragma once
// A node that would carry something round a circle, a step a frame. The Loop
// mode turns its arms with rotate actions instead; this stays for the tools
// that still name it. Its per-frame update does nothing.
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class CricleBy : public eng::Node {
public:
    static CricleBy* create(float duration, const eng::Vec2& centre, float radius);
    using eng::Node::init;
    bool init(float duration, const eng::Vec2& centre, float radius);
    void update(float dt) override {}

    eng::Vec2 m_centre;
    float m_radius = 0.f;
    float m_step = 0.f;    // radians per frame
    float m_factor = 1.f;
};
