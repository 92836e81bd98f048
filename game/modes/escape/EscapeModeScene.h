#pragma once
// The Escape mode (100003): the n lanes (n = the difficulty) form one long
// zig-zag path. Rows of heroes enter the top lane from the left, run to the
// edge, drop to the lane below and run back, down the screen; a hero that
// runs off the end of the bottom lane has escaped and scores a point. Blocks
// travel the path the other way: each rises out of the ground at a column
// near the left edge, runs along the bottom lane, moves up a lane at each
// screen edge and on the top lane climbs away up the same column. Tapping a
// lane band makes the row whose front hero runs there (the nearest to the
// finger) jump. A hero touching a block crashes and the run frame makes an
// offer or ends the run.
//
// Sprite properties carry state: a hero's local z-order is its direction
// (1 right, -1 left) and a block's tag its direction along a lane. Motion is
// a fixed step per frame, doubled in the opening phase.
#include <array>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/run/LaneModeScene.h"

class EscapeModeScene : public LaneModeScene {
public:
    static constexpr int kModeId = 100003;
    // Heroes and blocks move this far a frame (times the speed factor).
    static constexpr float kStep = 4.15f;
    static constexpr float kEntryOffset = 180.f;   // the block column, from the visible left
    static constexpr float kOpeningSecondsPerLane = 0.6f;

    static eng::Scene* createScene();
    static EscapeModeScene* create();

    EscapeModeScene();
    // The field, then the opening phase.
    bool init() override;

    void initData() override;
    void updateGame(float dt);
    void createHero();
    void checkAndAddObjects();
    void movingObjects();
    void movingHeros();
    void checkHit() override;
    void checkConis() override;
    eng::Scale9Sprite* addBlock(float x, float y, int lane = 0);
    eng::Scale9Sprite* addNewBlockBody(const eng::Vec2& position = eng::Vec2(), bool flag = false, float a = 0.f,
                                       float b = 0.f);
    void addCoins(const eng::Vec2& position = eng::Vec2());
    int touchInHeroIndex(int row);
    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void updateHeroBlinkAction() override;

    // How far along its path a hero row (by its hero) or a block has come,
    // in the coarse measure the spawners use.
    float rowPathPosition(const eng::Node* hero) const;
    float blockPathPosition(const eng::Node* block) const;

    // The run's state, in declaration order (the lane modes' common state
    // is in LaneModeScene).
    int m_speedFactor = 1;
    std::vector<eng::Size> m_rowSizes;
    float m_rowGap = 0.f;
    float m_blockGap = 0.f;
    float m_entryX = 0.f;
    int m_score = 0;
    std::vector<std::vector<eng::Ref<eng::Sprite>>> m_heroRows;   // oldest first; each rear to front
    std::vector<eng::Ref<eng::Scale9Sprite>> m_blocks;            // oldest first

    // The 0-based hero of each row, in the order of m_heroRows: the hero it
    // was built of, whose probes and jump height apply to it.
    std::vector<int> m_rowHeroes;

private:
    void buildField();
    void crash(eng::Sprite* hero);
    void explode(size_t blockIndex);
    void escape(size_t row, size_t hero);
    float step() const;
    float laneStep() const { return m_laneY[1] - m_laneY[0]; }

    int m_chosenHero = 0;   // the stored hero; m_heroIndex follows the mixed rows
    eng::Size m_blockMin, m_blockMax;   // from the reference hero frame
};
