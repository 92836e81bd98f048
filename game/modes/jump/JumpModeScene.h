#pragma once
// The Jump mode (100013): one or two jumpers climb past rows of turning open
// shapes; every tap makes a jumper hop. Touching a shape's outline, or
// falling below the screen once the view has scrolled, crashes; the run
// frame then offers a resurrection or ends the run. The score is the
// greatest height reached in half screen heights. Jumpers move by the frame
// time; shapes turn by timed actions.
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "game/modes/jump/JumpRole.h"
#include "game/modes/jump/ShapeNode.h"
#include "game/run/BaseGameLayer.h"

namespace eng {
class Layer;
}

class JumpModeScene : public BaseGameLayer {
public:
    static constexpr int kModeId = 100013;
    static constexpr float kFloor = 0.11f;        // of the visible height, in the world layer
    static constexpr float kRowGap = 0.5f;        // of the visible height
    static constexpr float kCrossOffset = 80.f;
    static constexpr float kTurn = 60.f;
    static constexpr float kHitRadius = 10.f;
    static constexpr float kCoinReach = 20.f;
    static constexpr int kFirstRows = 4;

    static eng::Scene* createScene(int jumpers, float rotSeconds);
    static JumpModeScene* create(int jumpers, float rotSeconds);

    JumpModeScene() = default;
    ~JumpModeScene() override;
    using BaseGameLayer::init;
    bool init(int jumpers, float rotSeconds);
    void initData();

    void createRole(float x);
    void createShape();
    void createShape(ShapeNode::Type type, float x, float crossOffset);

    void update(float dt) override;
    void updateRole(float dt);
    void updateShape();
    void updateCollision();
    void checkConis();
    void updateHeroBlinkAction();

    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void addCoins(const eng::Vec2& position);
    void showGameOver(eng::Sprite* picture);

    // The run's state, in declaration order.
    eng::Sprite* m_coin = nullptr;          // child of the world layer, or null
    eng::Color3B m_scoreColor;
    bool m_started = false;
    eng::Label* m_scoreLabel = nullptr;     // child
    int m_score = 0;
    eng::Size m_visibleSize;
    std::vector<eng::Ref<ShapeNode>> m_shapes;   // lowest row first
    std::vector<eng::Ref<JumpRole>> m_roles;     // left one first
    eng::Layer* m_world = nullptr;          // child
    int m_rowCount = 0;
    int m_jumpers = 1;
    float m_rotSeconds = 1.f;

private:
    // A crash in this frame ends the frame's steps, so a death is handed
    // off once.
    bool crashed() const { return m_isDeathPending; }
};
