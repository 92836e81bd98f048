#pragma once
// The ChuanYue mode (100005): a row of n heroes (n = the difficulty) at
// fixed places while the ground scrolls in from the right: floating
// platforms, and floor blocks under ceilings that leave a gap a fifth of the
// screen tall. A tap makes the front hero jump and each hero behind it
// follow; a tap in flight gives a second jump. Every few blocks a shaft
// comes: the heroes climb a corridor that sinks past them and jump across it
// between ledges on taps, then walk back to their places. Touching the side
// of a floor, a ceiling or a ledge ends the run straight in the result
// screen; the score is the time survived. Everything moves by fixed steps
// per frame, the jump arcs by a fixed 1/60 s a frame.
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "game/modes/chuanyue/RoleState.h"
#include "game/run/BaseGameLayer.h"

// Arrays the scene creates and frees and nothing else touches.
struct _GravityVar {
    std::vector<float> speeds;
    std::vector<float> heights;
    std::vector<float> times;
};

class ChuanYueModeScene : public BaseGameLayer {
public:
    static constexpr int kModeId = 100005;
    static constexpr int kTagFloor = 1;
    static constexpr int kTagDeadly = 2;
    static constexpr int kTagWallJump = 0;
    static constexpr float kStep = 5.3f;         // scroll and walk, points per frame
    static constexpr float kSinkStep = 7.95f;    // the shaft sinks, points per frame
    static constexpr float kReturnStep = 4.24f;
    static constexpr float kFlyStep = 1.f / 60.f;
    static constexpr float kJumpSpeed = 1200.f;  // points per second
    static constexpr float kHalfGravity = 1750.f;
    static constexpr float kApex = 0.34285715f;

    static eng::Scene* createScene();
    static ChuanYueModeScene* create();

    ChuanYueModeScene();
    ~ChuanYueModeScene() override;
    bool init() override;
    void initData();
    void addHero();

    void addBlock();
    void addBlock2();
    void updateGame(float dt);
    void blockMove();
    void blockMoveDown();
    void checkRolePosition(int i);
    void checkStopMoveDown();
    void roleMoveH();
    void roleMoveTheOriPosition();
    void checkCollosion();
    void checkConis();
    void updateForFly(float step, const std::vector<eng::Ref<eng::Sprite>>& heroes, int i);

    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void clickCallBack();
    void clickCallBackA();
    void moveLeftAndRight(const std::vector<eng::Touch*>& touches);

    void addCoins(const eng::Vec2& position);
    void showGameOver(eng::Sprite* hero);

    // Not called by the run itself.
    void controlCreateBlock();
    void roleOnBlockCallBack();
    bool isAllRoleStopJump() const;
    void roleMoveToRight(eng::Sprite* hero, const eng::Vec2& target);
    void menuCallBack(eng::Object* sender);

    RoleState& role(int i) const;
    int heroCount() const { return static_cast<int>(m_heroes.size()); }
    // The 1-based hero number of hero i.
    int heroNumber(int i) const;

    // The run's state, in declaration order.
    int m_startBuilt = 0;
    eng::Ref<eng::Node> m_lastBlock;
    int m_blockCount = 0;
    bool m_inShaft = false;
    bool m_approach = false;
    int m_walkFrozen = 0;
    float m_gap = 0.f;
    bool m_climbing = false;
    bool m_returning = false;
    int m_shaftAt = 4;
    int m_walkLevel = 0;
    float m_homeX = 0.f;
    float m_spacing = 0.f;
    float m_jumpDelay = 0.f;
    float m_swapDelay = 0.f;
    eng::Size m_heroSize;
    bool m_topReached = false;
    eng::Ref<eng::Node> m_pillar;
    int m_cascade = 0, m_cascade2 = 0;
    _GravityVar m_gravity;
    float m_scrollFactor = 1.f;
    eng::Ref<eng::Node> m_lastLedge;
    double m_time = 0.0;
    eng::Label* m_scoreLabel = nullptr;   // child
    eng::Size m_visibleSize;
    std::vector<eng::Ref<eng::Sprite>> m_heroes;
    std::vector<eng::Ref<eng::Node>> m_blocks;
    bool m_gameOver = false;
    eng::Sprite* m_coin = nullptr;        // child, or null

private:
    eng::Node* addBlockNode(const eng::Size& size, const eng::Vec2& anchor, const eng::Vec2& position, int tag);
    void cascade(int& position, void (ChuanYueModeScene::*again)());
    void removeCoin();
    eng::Rect visibleRect() const;

    std::vector<std::unique_ptr<RoleState>> m_roles;   // one per hero, the heroes' user data
    std::vector<float> m_unused;                       // created and freed with the scene only
    bool m_crashHandedOff = false;                     // the result screen is asked for once a run
    int m_stopsCounted = 0;                            // roleOnBlockCallBack's count
};
