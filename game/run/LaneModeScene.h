#pragma once
// What the four lane modes (classic, Survive, Escape, BaoZou) share on top of
// the run frame: the field's frame (visible rectangle, score label, lane
// count, touches handed to onTouchesBegan), the watch on leaving the app,
// the start of a crash, the rule that makes a lane's row jump when its lane is
// tapped, and the run's state every lane mode keeps. Each mode derives from
// it and keeps its own rules: its lanes, blocks, heroes and scoring.
#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "game/run/BaseGameLayer.h"
#include "game/run/LaneGeometry.h"

class LaneModeScene : public BaseGameLayer {
public:
    static constexpr int kMaxLanes = LaneGeometry::kMaxLanes;
    using HeroRow = std::vector<eng::Ref<eng::Sprite>>;
    using LaneRows = std::array<HeroRow, kMaxLanes>;
    using BlockRow = std::vector<eng::Ref<eng::Scale9Sprite>>;
    using LaneBlocks = std::array<BlockRow, kMaxLanes>;

    // Watches for the app going to the background (tobackground) until the
    // layer dies. The backdrop goes in at `backdropZ`.
    explicit LaneModeScene(int backdropZ = -1);
    ~LaneModeScene() override;

    // The backdrop, the mode's field (initData), then the pause button.
    bool init() override;
    virtual void initData() = 0;
    // The checks that end every frame: hits, the coin, and the revive blink
    // once a revived run goes on.
    virtual void checkHit() = 0;
    virtual void checkConis() = 0;
    virtual void updateHeroBlinkAction() = 0;

    eng::Sprite* addNewRectangleSpriteAtPosAndName(const eng::Vec2& position, const std::string& frameName,
                                                   bool flag, float a, float b);
    void toResume(eng::Object* sender) {}
    // Leaving the app: only an online match forfeits, so by default nothing.
    virtual void tobackground(eng::Object* sender);

    // The online match's receivers; the modes without a match ignore them.
    virtual void MatchStarted(eng::Object* payload) {}
    virtual void MatchAddBlock(eng::Object* payload) {}
    virtual void MatchJumpPlay(eng::Object* payload) {}
    virtual void MatchGameOver(eng::Object* payload) {}
    virtual void MatchMessage(eng::Object* payload) {}

    const LaneGeometry& lanes() const { return m_lanes; }

    // The run's state every lane mode keeps.
    int m_laneCount = 0;
    bool m_isMatchOver = false;
    int m_heroIndex = 0;
    eng::Label* m_scoreLabel = nullptr;   // child
    eng::Rect m_visibleRect;
    std::array<float, kMaxLanes + 1> m_laneY{};
    eng::Sprite* m_coin = nullptr;        // child, or null

protected:
    // Online: the match service's notifications reach the receivers.
    void observeMatch();
    // The visible rectangle, then the score label showing `score`, then the
    // touch listener, then the lane count of the current difficulty.
    void setUpField(const std::string& score);
    // The score label in the top right corner (LaneArt's bitmap-font one
    // unless a mode draws its own); null when it cannot be made.
    virtual eng::Label* makeScoreLabel(const std::string& score);
    // A hero crashed: the crash sound, the field paused and the burst where
    // it stood. The mode then hands the death off.
    void startCrash(eng::Sprite* hero);
    // For the modes with one row of heroes a lane: each touch makes the
    // first standing row whose lane band holds it jump (`jump` answers
    // whether it did).
    void jumpTappedRows(const std::vector<eng::Touch*>& touches, const LaneRows& rows,
                        const std::function<bool(int)>& jump);
    // A lane's row jumps, front hero first, with the lane's sound; on a mixed
    // line-up the lane's hero (`laneHeroes`) sets the jump. False when there
    // is no such lane or the row did not jump.
    bool jumpLaneRow(const LaneRows& rows, const std::array<int, kMaxLanes>& laneHeroes, int lane);
    // The stored hero and whether the line-up is mixed.
    void takeStoredHeroes();
    // The end of a frame: checkHit, checkConis, and the blink when due.
    void checkField();
    // The revive blink on every hero of `rows`.
    void blinkRows(std::span<const HeroRow> rows);
    // A hero of `rows` touching the coin collects it.
    void collectCoinTouching(std::span<const HeroRow> rows);
    // The score clock: `seconds` on the score label in `format`.
    void showTime(const char* format, double seconds);
    // The x of a lane's newest block, for the spawners; false when it has none.
    static bool newestBlockX(const LaneBlocks& blocks, int lane, float& x);
    // Puts `block` on the line at (x, y), standing on it, and files it in its lane.
    eng::Scale9Sprite* placeBlock(LaneBlocks& blocks, eng::Scale9Sprite* block, float x, float y, int lane);
    // Moves the coin and every lane's blocks by v; true when a block was dropped.
    bool moveLaneBlocks(LaneBlocks& blocks, float v);

    LaneGeometry m_lanes;
    bool m_isMixed = false;

private:
    int m_backdropZ;
};
