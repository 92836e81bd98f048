#pragma once
// The Shuttle mode (100008): heroes near the left edge, courses built from
// the obstacle maps scrolling in from the right, a tap makes a hero jump,
// touching an obstacle ends the run; the score is the time survived. The
// difficulty picks the course: 2 one two-floor course, 3 to 5 that many
// stacked lanes, 6 two players face to face on two-floor courses. The scene
// owns the physics contact listener (contacts are events only: it answers
// false to every one), the seconds display, the obstacle sweep, the revive
// blink and the end of the run; its destruction empties the map registry.
#include <array>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "game/run/BaseGameLayer.h"

namespace eng {
class ClippingNode;
class EventListenerPhysicsContact;
class Label;
class PhysicsContact;
class Scene;
class Sprite;
}
class ObstructSprite;
class ShuttleDoubleLayer;

class ShuttleModeScene : public BaseGameLayer {
public:
    static constexpr int kModeId = 100008;
    static constexpr int kMaxLanes = 5;
    static constexpr int kVersus = 6;

    static eng::Scene* createScene();
    static ShuttleModeScene* create();

    ShuttleModeScene();
    ~ShuttleModeScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void initData();
    void gameLogic();
    void createCliper();
    void createTopSprite();
    void updateGame(float dt);
    void update(float dt) override;
    bool onContactBegin(eng::PhysicsContact& contact);
    void showGameOver(eng::Sprite* hero);
    void removeObs();
    void updateHeroBlinkAction();
    void collisionEvent();
    void removeAllNodes();

    eng::Color3B m_color;
    eng::Label* m_label = nullptr;   // child; none in the versus
    float m_time = 0.f;
    eng::Size m_visibleSize;
    int m_width = 0, m_height = 0;
    float m_laneHeight = 0.f;
    float m_bottom = 0.f;
    int m_frame = 0;
    int m_count = 0;
    std::array<eng::ClippingNode*, kMaxLanes> m_clippers{};   // children
    ShuttleDoubleLayer* m_secondLayer = nullptr;              // child
    ShuttleDoubleLayer* m_firstLayer = nullptr;               // child

private:
    void versusContact(eng::Sprite* hero, ObstructSprite* other);
    void registerListener();
    void unregisterListener();

    eng::Ref<eng::EventListenerPhysicsContact> m_contactListener;
    bool m_listenerRegistered = false;
};
