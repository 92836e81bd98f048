#pragma once
// One lane of the Shuttle lane runner (difficulties 3 to 5): its floor
// strip, its hero that jumps on a tap inside the lane and falls back by a
// fixed amount per frame, its stretched map pieces scrolling in from the
// right at half a screen a second, and its coins. Lives in the lane's
// clipping node of the Shuttle scene.
#include <vector>

#include "engine/base/Color.h"
#include "game/core/BaseLayer.h"

namespace eng {
class EventListenerTouchOneByOne;
class Sprite;
}

class ShuttleSonLayer : public BaseLayer {
public:
    static constexpr const char* kName = "shuttleSonLayer";
    static constexpr float kJumpSpeed = 4.5f;
    static constexpr float kGravity = 0.3f;

    static ShuttleSonLayer* create(int lane, int laneCount, const eng::Color3B& color);
    ~ShuttleSonLayer() override;
    using BaseLayer::init;
    virtual bool init(int lane, int laneCount, const eng::Color3B& color);

    void createHero();
    void createMap(int unused = 0);
    void createGrond();
    void createEventTouch();
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void updateHeroY(float dt);
    void updateMap(float dt);
    void addCoins(float dt);
    void update(float dt) override;
    void checkConis();

    // The lane band in the lane's own coordinates.
    float laneBottom() const;
    float laneHeight() const;

    int m_width = 0, m_height = 0;
    float m_bottom = 0.f;
    eng::Sprite* m_hero = nullptr;   // child
    float m_speedY = 0.f;
    int m_lane = 0;
    eng::Color3B m_color;
    int m_bitMask = 0;
    bool m_isTouched = false;
    eng::Node* m_map = nullptr;      // child
    eng::EventListenerTouchOneByOne* m_listener = nullptr;
    std::vector<eng::Ref<eng::Sprite>> m_coins;
    int m_postMode = 0;
};
