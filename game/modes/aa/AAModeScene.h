#pragma once
// The AA mode (100007): n rings (n = the difficulty, placed by the ring
// layout). On each ring one hero at a time walks from the centre toward the
// rim on its arm and, at the end of the walk or earlier when the player taps
// the ring, dashes to the rim and is pinned there: its arm starts turning
// and 0.2 s later the next hero appears at the centre. A hero dashing into
// one already pinned on its ring crashes the run, which ends 0.8 s later on
// the result screen (no offer). The score is the number of heroes pinned.
// All motion is timed actions. Lives until the scene is replaced.
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "game/run/BaseGameLayer.h"

class AAModeScene : public BaseGameLayer {
public:
    static constexpr int kModeId = 100007;
    static constexpr int kTagPin = 0;            // child of a hero body
    static constexpr int kTagMask = 1;           // child of a hero body; also its action's tag
    static constexpr int kTagArm = 0;            // the arms of later heroes
    static constexpr int kTagTimerBarBase = 100007;   // + ring index
    static constexpr float kTurnSeconds = 4.6f;
    static constexpr float kWalkSeconds = 5.f;
    static constexpr float kDashSeconds = 0.1f;
    static constexpr float kSuccessorDelay = 0.2f;
    static constexpr float kArmWidth = 20.f;

    static eng::Scene* createScene();
    static AAModeScene* create();

    AAModeScene();
    ~AAModeScene() override;
    bool init() override;

    void initData();
    void gameScenePosition(int type);
    void initOneScene(const eng::Vec2& centre, float scale, int index);
    void initOneRole(eng::Sprite* ring, float scale, int index);
    void roleAction(eng::Sprite* hero, bool launched);
    void updateGame(float dt);
    void checkAllCollision();
    void checkConis();
    void addCoins(const eng::Vec2& position);
    void showGameOver(eng::Sprite* hero);
    void stopAllRoleAction();
    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;

    // The ring's timer bar (found by tag on the layer).
    eng::Node* timerBar(int ring) const;

    // The run's state, in declaration order.
    eng::Sprite* m_coin = nullptr;               // child, or null
    eng::Color3B m_color;
    float m_heroHeight = 0.f;
    bool m_gameOver = false;
    std::vector<eng::Ref<eng::Node>> m_pinned;   // every pinned hero, in pinning order
    std::vector<eng::Ref<eng::Sprite>> m_heroes; // the current hero of each ring
    std::vector<eng::Ref<eng::Sprite>> m_rings;
    float m_scale = 1.f;
    float m_ringDiameter = 0.f;
    std::vector<eng::Vec2> m_centres;
    eng::Label* m_scoreLabel = nullptr;          // child
    int m_score = 0;
    eng::Size m_visibleSize;

private:
    // A hero body on a new arm at the ring's centre, standing at the arm's
    // centre end (tag = ring index); null when a picture is missing.
    eng::Sprite* addHeroOnArm(const eng::Vec2& centre, int index, int hero, bool taggedArm);
    void addPin(eng::Sprite* body);
    int nextHero(bool first) const;
    float ringHeight() const;
    int m_ringCount = 0;
};
