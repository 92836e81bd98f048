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
#include "game/run/BaseGameLayer.h"
#include "game/run/LaneGeometry.h"

namespace eng {
class Event;
class Label;
class Scale9Sprite;
class Scene;
class Sprite;
class Touch;
}

class BaoZouModeScene : public BaseGameLayer {
public:
    static constexpr int kModeId = 100004;
    static constexpr int kMaxLanes = LaneGeometry::kMaxLanes;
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

    BaoZouModeScene();
    ~BaoZouModeScene() override;
    bool init() override;

    void initData();
    void updateGame(float dt);
    void checkAndAddObjects();
    void addBlockByLindex(int lane);
    void removeBlockCallBack(eng::Node* sender, int lane);
    void addBlockByLindexCallBack(eng::Node* sender, int lane);
    void checkAndAddNewHeros(int lane);
    void movingObjects();
    void checkHit();
    void checkConis();
    void addCoins(const eng::Vec2& position = eng::Vec2());
    bool touchInHeroIndex(int lane);
    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void updateHeroBlinkAction();
    eng::Sprite* addNewRectangleSpriteAtPosAndName(const eng::Vec2& position, const std::string& frameName,
                                                   bool flag, float a, float b);
    void toResume(eng::Object* sender) {}
    void tobackground(eng::Object* sender);

    // The run's state, in declaration order.
    int m_laneCount = 0;
    bool m_isMatchOver = false;
    int m_heroIndex = 0;
    eng::Label* m_scoreLabel = nullptr;   // child
    eng::Rect m_visibleRect;
    std::array<eng::Size, kMaxLanes> m_heroSizes{};
    std::array<float, kMaxLanes + 1> m_laneY{};
    int m_score = 0;
    std::array<std::vector<eng::Ref<eng::Sprite>>, kMaxLanes> m_heroRows;
    std::array<std::vector<eng::Ref<eng::Scale9Sprite>>, kMaxLanes> m_blockRows;
    eng::Sprite* m_coin = nullptr;   // child, or null

    const LaneGeometry& lanes() const { return m_lanes; }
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

    LaneGeometry m_lanes;
    bool m_isMixed = false;
    int m_chosenHero = 0;   // the stored hero; m_heroIndex follows the mixed rows
    eng::Size m_reference;
    eng::Size m_blockSize;
    std::array<int, kMaxLanes> m_laneHero{};
};
