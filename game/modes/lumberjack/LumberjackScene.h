#pragma once
// The Lumberjack mode (100014): a trunk in the middle of the screen with a
// branch every 200 points, the hero at its foot. A tap on one half of the
// screen puts the hero on that side and chops: the lowest 100 points fly
// away as a log and the tree comes down 100 points. A branch coming down on
// the hero's side, or a side change into a branch, kills; so does the time
// bar, which drains by a growing fixed amount every frame and gains a little
// with each chop. The score is the number of chops. The only mode that
// overrides the revive, to move the hero off the killing branch.
#include <vector>

#include "engine/base/Geometry.h"
#include "game/run/BaseGameLayer.h"

namespace eng {
class LoadingBar;
}

class LumberjackScene : public BaseGameLayer {
public:
    static constexpr int kModeId = 100014;
    static constexpr float kStep = 100.f;          // a log's height; the tree comes down by it
    static constexpr float kBranchGap = 200.f;
    static constexpr float kTrunkWidth = 100.f;
    static constexpr float kStumpHeight = 50.f;
    static constexpr float kTrunkLift = 10.f;
    static constexpr float kBranchThickness = 25.f;
    static constexpr float kRefillFactor = 11.4f;  // a chop gains this many frames of drain
    static constexpr float kWarningPercent = 20.f;
    static constexpr int kMaxCoins = 3;

    static eng::Scene* createScene();
    static LumberjackScene* create();

    LumberjackScene() = default;
    ~LumberjackScene() override;
    bool init() override;

    void initData();
    void createHero();
    void createBranchs();

    void update(float dt) override;
    void updateHp();
    void checkGameOver();
    void checkCoins();
    void addWarningUI();

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void doTouch(bool left);
    void doTreeMoveDown(bool left);
    bool isRemoveDownBranch();
    void doBranchMoveDown();
    void updateScore();

    void addCoins(float dt);
    void doResurrection() override;

    // The run's state, in declaration order.
    eng::Sprite* m_hero = nullptr;             // child
    eng::LoadingBar* m_timeBar = nullptr;      // child
    eng::Label* m_scoreLabel = nullptr;        // child
    std::vector<eng::Ref<eng::Scale9Sprite>> m_branches;   // lowest first
    std::vector<eng::Ref<eng::Sprite>> m_coins;            // in creation order
    eng::Ref<eng::Node> m_killer;              // the killing branch, or null
    bool m_canChop = true;
    int m_chops = 0;
    float m_drain = 0.f;
    bool m_onLeft = true;

    // The tree's base line: the top of the stump.
    float trunkBase() const;
    float timePercent() const;
    int difficulty() const { return m_difficulty; }
    int heroNumber() const { return m_heroNumber; }

private:
    void trunkStepDone();
    void collectCoin(size_t index);
    float heroX(bool left, float offsetFactor) const;

    eng::Scale9Sprite* m_trunk = nullptr;      // child, named "TrunkUp"
    eng::Size m_visible;
    eng::Size m_heroSize;
    int m_difficulty = 2;
    int m_heroNumber = 1;                      // 1-based
};
