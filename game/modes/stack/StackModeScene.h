#pragma once
// The Stack mode (100012): a tower of coloured blocks. The newest block
// slides from edge to edge and back; a tap stops it on the block below, the
// overhang falls away and the next block is only as wide as what rests.
// The hero rides the sliding block and hops up after every drop. A drop
// leaving less than 2 points of overlap ends the run (no offer). The score
// is the number of blocks placed. Blocks move by timed actions; the
// per-frame step only carries the hero and looks for the coin.
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "game/run/BaseGameLayer.h"

namespace eng {
class Layer;
}

class StackModeScene : public BaseGameLayer {
public:
    static constexpr int kModeId = 100012;
    static constexpr size_t kMaxBlocks = 11;
    static constexpr float kSnap = 3.f;         // a drop this close lands exactly
    static constexpr float kMinOverlap = 2.f;

    static eng::Scene* createScene(float legSeconds);
    static StackModeScene* create(float legSeconds);

    StackModeScene() = default;
    ~StackModeScene() override;
    using BaseGameLayer::init;
    bool init(float legSeconds);
    void initData();

    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void update(float dt) override;
    void press();
    void addBlock(float width, float x);
    void moveTopBlock();
    void createHero();
    void heroToFirstBlock();
    void checkConis();
    void addCoins(const eng::Vec2& position);
    void createFallBlock(float width, const eng::Vec2& position, int unused, const eng::Color3B& color);
    void updateScoreLabel();
    void showGameOver(eng::Node* block);
    void updateHeroPosition();
    eng::LayerColor* createBlock(float width, const eng::Color3B& color);

    // The run's state, in declaration order.
    eng::Sprite* m_coin = nullptr;          // child, or null
    eng::Color3B m_scoreColor;
    bool m_gameOver = false;
    eng::Label* m_scoreLabel = nullptr;     // child
    eng::Size m_visibleSize;
    std::vector<eng::Ref<eng::LayerColor>> m_blocks;   // oldest first; the last one slides
    eng::Layer* m_tower = nullptr;          // child
    eng::Sprite* m_hero = nullptr;          // child of the tower
    int m_blockCount = 0;
    int m_score = 0;
    float m_legSeconds = 0.f;
    bool m_heroJumping = false;

    float blockHeight() const { return 0.06f * m_visibleSize.height; }
    eng::LayerColor* topBlock() const;
};
