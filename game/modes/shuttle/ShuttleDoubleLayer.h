#pragma once
// The two-floor course of the Shuttle mode: one for difficulty 2, two face
// to face for the versus of difficulty 6 (player 2's layer is turned by
// 180 degrees by the scene, so its rules that look at the screen are
// mirrored). The floor line between the floors has gaps marked by arrow
// pairs; the hero jumps on taps, lands on grounds, bumps its head on the
// ground above and changes floor by passing a gap close to the floor line.
// Obstacles of both floors scroll in from the right; the scene's contact
// listener applies the ground rules here and ends the run on obstacles.
#include <array>
#include <vector>

#include "engine/base/Color.h"
#include "game/core/BaseLayer.h"

namespace eng {
class ClippingNode;
class EventListenerTouchOneByOne;
class Label;
class PhysicsBody;
class Sprite;
}
class ObstructSprite;

class ShuttleDoubleLayer : public BaseLayer {
public:
    static constexpr float kJumpSpeed = 4.5f;
    static constexpr float kGravity = 0.3f;
    static constexpr int kMoveTag = 2;
    static constexpr int kCoinMoveTag = 100;
    static constexpr const char* kTipsCountKey = "tipsCount";

    // Players of the versus that crashed in the current run.
    static int doubleOverCount;

    static ShuttleDoubleLayer* create(bool versus, int player);
    ~ShuttleDoubleLayer() override;
    using BaseLayer::init;
    virtual bool init(bool versus, int player);
    void onExit() override;

    void initData();
    void gameLogic();
    void createCliper();
    void createTopSprite();
    void createTouchListener();
    void createHero();
    void createMap();
    void creatTips();

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void updateHeroY(float dt);
    void update(float dt) override;
    void updateMapNode(float dt);
    void heroChangeFloor();
    void updateHeroMask();
    void removeArrow();
    void updateArrow();
    void removeObs();
    void addCoins(float dt);
    void checkConis();
    void updateGame(float dt);
    void mapStopMove();

    // The hero met a ground (applied by the scene's contact listener);
    // bottom and laneHeight place it on or under the ground's strip.
    void groundContact(ObstructSprite* ground, float bottom, float laneHeight);

    // The touch area in the layer's own coordinates.
    eng::Rect touchArea() const;
    // The floor band (1-based) that holds a local height.
    int bandOf(float y) const;

    eng::Color3B m_color;
    eng::Label* m_label = nullptr;   // child, versus only
    float m_time = 0.f;
    int m_width = 0, m_height = 0;
    eng::EventListenerTouchOneByOne* m_listener = nullptr;
    int m_frame = 0;
    int m_postMode = 0;
    bool m_isVersus = false;
    int m_floors = 0;
    float m_speedY = 0.f;
    float m_floorHeight = 0.f;
    float m_bottom = 0.f;
    int m_heroFloor = 0;
    int m_heroMask = 0;
    eng::Sprite* m_hero = nullptr;   // child
    eng::PhysicsBody* m_heroBody = nullptr;   // held by the hero
    bool m_isBlockedAbove = false;
    bool m_isStanding = false;
    bool m_isTouched = false;
    bool m_isChanging = false;
    bool m_isCooling = false;
    bool m_isPairGap = false;
    int m_changeFrame = 0;
    int m_changeMode = 0;   // 0 none, 1 rising, 2 dropping
    std::vector<eng::Ref<eng::Sprite>> m_grounds;
    std::vector<eng::Ref<eng::Node>> m_mapNodes;
    std::vector<eng::Ref<eng::Node>> m_groundArrowNodes;
    std::array<eng::ClippingNode*, 2> m_clippers{};   // children
    std::vector<eng::Ref<eng::Sprite>> m_coins;
    // This player hit an obstacle and its half stands still; cleared when
    // the half runs again after a revive.
    bool m_isCrashed = false;
    // True (and the half paused again) while this player's crash still counts.
    bool holdIfCrashed();

private:
    bool isSecondPlayer() const { return m_postMode == 2; }
    // Tells the physics world how far the course has scrolled (see update).
    void scrollPhysics(float dx);
    float m_physicsScroll = 0.f;
    void startRunway(int floorIndex, int runs);
    eng::Node* addPiece(int mapNumber, int floor, float x);
};
