#pragma once
// The BaoZou mode (100004): the lane runner turned around. Blocks stand still
// (they grow, pulse, stretch or slide in place) and heroes run. Each of the n
// lanes (n = the difficulty) plays cycles of its own: the lane's fixed
// pattern of blocks appears, a second later a hero comes in from the left
// and runs to the right; tapping the lane's band makes it jump. A hero that
// leaves the screen on the right scores a point, the lane's blocks flatten
// away, and after a random pause the lane starts again. A hero touching a
// block crashes and the run frame makes an offer or ends the run.
//
// The lane timers run on the layer, so a pause holds them too.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/run/LaneModeScene.h"

class BaoZouModeScene : public LaneModeScene {
public:
    static constexpr int kModeId = 100004;
    static constexpr float kHeroStep = 3.32f;       // points a frame
    static constexpr float kHeroDelay = 1.f;        // from a cycle's blocks to its hero
    static constexpr float kGrowSeconds = 0.9f;
    static constexpr float kFlattenSeconds = 0.5f;

    // The random scales of one block: (sx, sy) between 0.2 and 1 of the
    // block's size, (sx2, sy2) between 0.4 and 1.
    struct BlockScales {
        float sx = 1.f, sy = 1.f, sx2 = 1.f, sy2 = 1.f;
    };
    static BlockScales drawScales(const eng::Size& blockSize);

    static eng::Scene* createScene();
    static BaoZouModeScene* create();

    // The field, with the first blocks of every lane.
    void initData() override;
    void updateGame(float dt);
    void checkAndAddObjects();
    void addBlockByLindex(int lane);
    void removeBlockCallBack(eng::Node* sender, int lane);
    void addBlockByLindexCallBack(eng::Node* sender, int lane);
    void checkAndAddNewHeros(int lane);
    void movingObjects();
    void checkHit() override;
    void checkConis() override;
    void addCoins(const eng::Vec2& position = eng::Vec2());
    bool touchInHeroIndex(int lane);
    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void updateHeroBlinkAction() override;
    // The score in the system font, larger than the other lane modes'.
    eng::Label* makeScoreLabel(const std::string& score) override;

    // The run's state, in declaration order (the lane modes' common state
    // is in LaneModeScene).
    std::array<eng::Size, kMaxLanes> m_heroSizes{};
    int m_score = 0;
    LaneRows m_heroRows;
    std::array<std::vector<eng::Ref<eng::Scale9Sprite>>, kMaxLanes> m_blockRows;

    // The reference hero frame's size (w0, h0) and a block's full size.
    const eng::Size& reference() const { return m_reference; }
    const eng::Size& blockSize() const { return m_blockSize; }
    // The 0-based hero running in a lane (set when its hero is made).
    int laneHero(int lane) const { return m_laneHero[static_cast<size_t>(lane)]; }

private:
    int heroFor(int lane) const;
    eng::Scale9Sprite* newBlock(int lane, const eng::Vec2& anchor, const eng::Vec2& position);
    void buildPattern(int lane);
    void cross(int lane, size_t hero);
    void crash(eng::Sprite* hero);
    void runLater(float seconds, std::function<void()> work);

    int m_chosenHero = 0;   // the stored hero; m_heroIndex follows the mixed rows
    eng::Size m_reference;
    eng::Size m_blockSize;
    std::array<int, kMaxLanes> m_laneHero{};
};
