#pragma once
// One jumper of the Jump mode: the hero's picture in a node of its size.
// It hops on a tap (300 points/s up, 800 points/s² down, turning to a fall
// at the top) and falls otherwise; its scene moves it by the frame time.
#include "engine/scene/Node.h"

namespace eng {
class Sprite;
}

class JumpRole : public eng::Node {
public:
    static constexpr float kRiseSpeed = 300.f;
    static constexpr float kHalfGravity = 400.f;
    static constexpr float kRiseSeconds = 0.375f;

    static JumpRole* create(int heroIndex);

    using eng::Node::init;
    bool init(int heroIndex);
    // Not scheduled: the scene calls it once a frame.
    void update(float dt) override;
    // A new hop from wherever the jumper is, also in mid-air.
    void touched();

    eng::Sprite* m_sprite = nullptr;   // child
    float m_baseY = 0.f;
    float m_time = 0.f;
    int m_falling = 1;
};
