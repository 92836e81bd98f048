#pragma once
// The rules every lane runner shares about heroes and blocks: the three
// probes a hero is hit through, the range of block sizes, the height of a
// jump and the cascade in which a row of heroes jumps, the fixed-step motion
// of blocks and coin, and when a coin comes and is met. Stateless.
#include <array>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace eng {
class Action;
class Scale9Sprite;
class Sprite;
}
class LaneGeometry;

class LaneRules {
public:
    // Tags on heroes: standing, front hero of a jumping row; and the tag of
    // the jump action.
    static constexpr int kTagStanding = 99;
    static constexpr int kTagJumping = 101;
    static constexpr int kTagJumpAction = 100;
    // The row can jump again once its front hero's feet are this close to the line.
    static constexpr float kLandedTolerance = 10.f;
    static constexpr float kJumpDelayStep = 0.06f;
    static constexpr float kJumpRise = 0.3f;
    static constexpr float kJumpFall = 0.4f;
    // Blocks and coin move this far each frame, whatever the frame time.
    static constexpr float kStep = 8.3f;

    // The probes of a hero centred at `centre` with size `size`, in test
    // order: back foot, front foot, low centre (one sixth of its height
    // above its feet). Heroes 1, 3 and 7 (0-based) have their back foot
    // further forward, except in the reverse run.
    static std::array<eng::Vec2, 3> probes(const eng::Vec2& centre, const eng::Size& size, int heroIndex,
                                           bool reverseRun);
    // The first probe inside the box (edges included) means a hit.
    static bool hits(const std::array<eng::Vec2, 3>& probes, const eng::Rect& box);
    // The first hero of a row (in row order) one of whose probes lies in one
    // of the lane's blocks; null when none does. The row's heroes share
    // `heroSize` and the rules of `heroIndex`.
    static eng::Sprite* firstHit(const std::vector<eng::Ref<eng::Sprite>>& heroes, const eng::Size& heroSize,
                                 int heroIndex, bool reverseRun,
                                 const std::vector<eng::Ref<eng::Scale9Sprite>>& blocks);

    // The largest block of a run with `laneCount` lanes, from the size of
    // the reference hero frame; the smallest is half that frame each way.
    static eng::Size maxBlockSize(int laneCount, const eng::Size& reference);
    static eng::Size minBlockSize(const eng::Size& reference);
    // A fresh random size between the two (width drawn first).
    static eng::Size randomBlockSize(const eng::Size& minSize, const eng::Size& maxSize);

    // How high a row jumps: three times the front hero's height, less with
    // five or six lanes, less again for hero 7.
    static float jumpHeight(float heroHeight, int laneCount, int heroIndex);
    // The jump of one row: the front hero (last) at once, each one behind it
    // 0.06 s later; each rises `height` in 0.3 s (sine out), falls back in
    // 0.4 s (sine in) and is tagged standing again when down.
    static void runRowJump(const std::vector<eng::Ref<eng::Sprite>>& row, float height);
    // A tap's jump of the row standing on the line at `lineY`: only once its
    // front hero's feet are back within kLandedTolerance of the line; the
    // front hero is tagged jumping and the row jumps its height. False (and
    // nothing done) while the front hero is still up, or for an empty row.
    static bool startRowJump(const std::vector<eng::Ref<eng::Sprite>>& row, float lineY, int laneCount,
                             int heroIndex);
    // One hero's jump, not yet run: after `delay`, up `height` in `rise`
    // seconds (sine out), down again in `fall` (sine in), then tagged
    // standing; the action carries kTagJumpAction.
    static eng::Action* jumpAction(float height, float delay, float rise, float fall);

    // ---- Motion and coins ----
    // One step of a lane's blocks (`step` < 0: to the left); a block more
    // than half its width past the edge it travels to leaves the lane and
    // the layer instead. True when one left.
    static bool moveBlocks(std::vector<eng::Ref<eng::Scale9Sprite>>& row, float step, const eng::Rect& visible);
    // One step of the coin; 50 points past the edge it travels to it is
    // removed and `coin` becomes null.
    static void moveCoin(eng::Sprite*& coin, float step, const eng::Rect& visible);
    // Whether a new coin comes now: coins are shown in play (the stored
    // switch), it wins its five chances in ten, and no coin is out.
    static bool coinDue(const eng::Sprite* coin);
    // Where a coin of `coinSize` comes in the modes that place it anywhere:
    // at a random x from a coin's width in from the visible left, standing
    // on the line of a random lane.
    static eng::Vec2 coinSpotOnAnyLane(const eng::Size& coinSize, const LaneGeometry& lanes);
    // Whether the bounding box of one of the heroes meets `box`.
    static bool touchesAny(const std::vector<eng::Ref<eng::Sprite>>& heroes, const eng::Rect& box);

    // ---- The lane-changing runner (one hero that jumps or changes lanes) ----
    static constexpr float kChangerRise = 0.25f;
    static constexpr float kChangerFall = 0.35f;
    // Its five probes in test order: both feet, the low centre, both
    // shoulders; some heroes have them further in.
    static std::array<eng::Vec2, 5> changerProbes(const eng::Vec2& centre, const eng::Size& size, int heroIndex);
    static bool hits(const std::array<eng::Vec2, 5>& probes, const eng::Rect& box);
    // Its largest block: a taller range than the classic one at four lanes.
    static eng::Size changerMaxBlockSize(int laneCount, const eng::Size& reference);
    // Its jump rises three of these: the hero's height, less from four
    // lanes up, less again for hero 7.
    static float changerJumpUnit(float heroHeight, int laneCount, int heroIndex);
};
