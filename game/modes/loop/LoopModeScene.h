#pragma once
// The Loop mode (100006): n circles (n = the difficulty, placed by the ring
// layout). In each circle a hero rides an invisible arm turning
// counter-clockwise once every 5 s, and a dot rides a second arm turning
// clockwise at the same rate, so the two meet every 2.5 s. Tapping a circle
// makes its hero hop toward the centre and back so the dot passes under it.
// A hero touching its own dot crashes; 0.8 s later the run frame makes an
// offer or ends the run. The score is the time survived. Arms and hops are
// timed actions; only the score clock follows the frame time. Lives from the
// factory's call until the scene is replaced.
#include <vector>

#include "engine/base/Geometry.h"
#include "game/run/BaseGameLayer.h"

class LoopModeScene : public BaseGameLayer {
public:
    static constexpr int kModeId = 100006;
    static constexpr float kTurnSeconds = 5.f;     // one full turn of either arm
    static constexpr float kHopSeconds = 0.2f;     // each way
    static constexpr float kHopTwo = 130.f;        // hop height with two circles
    static constexpr float kHopMany = 150.f;       // with three or more
    static constexpr int kTagHop = 0;
    static constexpr float kArmWidth = 20.f;       // unscaled; also what the arm lacks of the radius

    static eng::Scene* createScene();
    static LoopModeScene* create();

    LoopModeScene();
    ~LoopModeScene() override;
    bool init() override;

    void initData();
    void gameScenePosition(int type);
    void initOneScene(const eng::Vec2& centre, float scale, int index);
    void updateGame(float dt);
    void checkCollision();
    void checkConis();
    void addCoins(const eng::Vec2& position);
    void showGameOver(eng::Sprite* hero);
    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;

    // Kept for the menu and older builds; nothing in play calls them.
    void addHero() {}
    void updateHeroBlinkAction();
    void menuCallBack(eng::Object* sender);
    void roleCricleAction(eng::Sprite* sprite, const eng::Vec2& point, float d);

    // The run's state, in declaration order; entry i of each vector belongs to circle i.
    std::vector<eng::Ref<eng::Sprite>> m_dots;
    std::vector<eng::Ref<eng::Sprite>> m_heroArms;
    std::vector<eng::Ref<eng::Sprite>> m_circles;
    std::vector<eng::Ref<eng::Sprite>> m_dotArms;
    float m_circleDiameter = 0.f;
    std::vector<eng::Vec2> m_centres;
    float m_scale = 1.f;
    double m_elapsed = 0.0;
    eng::Label* m_scoreLabel = nullptr;   // child
    eng::Size m_visibleSize;
    std::vector<eng::Ref<eng::Sprite>> m_heroes;
    eng::Sprite* m_coin = nullptr;        // child, or null

private:
    float hopHeight() const;
    // Circle i's hit: the first of the hero's eight probes inside its dot's box.
    bool heroTouchesDot(size_t i) const;
};
