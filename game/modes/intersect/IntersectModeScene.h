#pragma once
// The Intersect mode (100009): n - 1 equal columns (n = the difficulty), a
// line down the middle of each and beside it a hero on its side that seems
// to climb, leaving a trail of squares. Square blocks fall from the top on
// either side of every line; pressing a column moves its hero to the other
// side. A block touching a hero crashes the run; 0.8 s later the run frame
// makes an offer or ends the run. The score is the time survived. Blocks and
// coins fall a fixed 8 points a frame and spawn on frame counts; trails use
// timed actions. Lives until the scene is replaced.
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "game/run/BaseGameLayer.h"

class IntersectModeScene : public BaseGameLayer {
public:
    static constexpr int kModeId = 100009;
    static constexpr float kFallStep = 8.f;     // points per frame
    static constexpr float kLineWidth = 20.f;
    static constexpr float kHeroGap = 6.f;      // between the line and the hero
    static constexpr float kBlockGap = 10.f;    // between the line and a block
    static constexpr int kTagHeroSprite = 1;
    static constexpr int kTagCoin = 2;

    static eng::Scene* createScene();
    static IntersectModeScene* create();

    IntersectModeScene();
    ~IntersectModeScene() override;
    bool init() override;

    void initData();
    void initZhuzi(float x, float y, int index);
    void updateGame(float dt);
    void addBlock(float x, float y);
    void addCoins(const eng::Vec2& position);
    void checkHits();
    void showGameOver(eng::Node* hero);
    void checkTouchPos(const eng::Vec2& point, bool unused);
    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void updateHeroBlinkAction();

    // Whether column i is held by a finger (its opacity marks it).
    bool isColumnHeld(int i) const;
    // The hero of column i stands right of its line.
    bool isHeroOnRight(int i) const;

    // The run's state, in declaration order.
    eng::Color3B m_color;
    float m_minSpawnFrames = 0.f;
    float m_maxSpawnFrames = 0.f;
    std::vector<eng::Ref<eng::Node>> m_falling;   // blocks and coins, oldest first
    std::vector<eng::Ref<eng::Node>> m_heroes;    // one container per column
    eng::Label* m_scoreLabel = nullptr;           // child
    std::vector<eng::Ref<eng::Node>> m_columns;   // left to right
    float m_elapsed = 0.f;
    eng::Size m_visibleSize;

private:
    void trailStep(eng::Node* hero);
    void switchHero(size_t column);
    uint8_t heldOpacity() const;
    int m_columnCount = 0;
    int m_difficulty = 0;
};
