#pragma once
// The block spawner of the lane runners: decides, once a frame, in which
// lanes a new block comes in and where. The first block of an empty lane
// comes with even odds at a staggered point beyond the edge; afterwards a
// lane's next block comes as soon as its newest block has moved more than
// the lane's spawn gap away from the spawn point. Owns the gaps; the scene
// builds and places the blocks through the call-back.
#include <array>
#include <functional>

#include "engine/base/Geometry.h"
#include "game/run/LaneGeometry.h"

class LaneSpawner {
public:
    struct Rules {
        float spawnOffset = 0.f;      // spawn x this far beyond the edge blocks come from
        float firstGapBase = 640.f;   // gap after a lane's first block: base + spread * r
        float firstGapSpread = 960.f;
        float laterGapBase = 640.f;   // gap after later blocks
        float laterGapSpread = 213.333f;
    };
    // x of the lane's newest block; false when the lane has none.
    using NewestX = std::function<bool(int lane, float& x)>;
    using Spawn = std::function<void(int lane, float x)>;

    // The classic mode's numbers: 100 n beyond the edge (50 with two lanes),
    // later gaps 640..853.333 (426.667..586.667 with two lanes).
    static Rules classicRules(int laneCount);

    LaneSpawner() = default;
    explicit LaneSpawner(const Rules& rules) : m_rules(rules) {}

    // One pass over the lanes [firstLane, endLane), bottom first; blocks
    // come from the right and travel left.
    void step(const eng::Rect& visible, int firstLane, int endLane, const NewestX& newestX, const Spawn& spawn);
    // The same for the reverse run: blocks come from the left.
    void stepReverse(const eng::Rect& visible, int firstLane, int endLane, const NewestX& newestX,
                     const Spawn& spawn);

    // The lane-changing runner's pass over lanes [0, laneCount): every empty
    // lane gets a block at once, staggered beyond the right edge; a lane's
    // next block comes once its newest is the lane's gap away from the spawn
    // point. Gaps are half the visible width plus up to half again (two
    // lanes: W / 1.8 plus up to a quarter). The online match starts a whole
    // width beyond the edge and staggers once only. Ignores the Rules.
    void stepChanger(const eng::Rect& visible, int laneCount, bool online, const NewestX& newestX,
                     const Spawn& spawn);

    // Where a pass starts placing blocks, before any staggering.
    float spawnX(const eng::Rect& visible) const { return visible.getMaxX() + m_rules.spawnOffset; }
    float spawnXReverse(const eng::Rect& visible) const { return visible.getMinX() - m_rules.spawnOffset; }

    float gap(int lane) const { return m_gaps[static_cast<size_t>(lane)]; }
    const Rules& rules() const { return m_rules; }

private:
    float firstGap() const;
    float laterGap() const;
    // One pass over the lanes from the spawn point x: an empty lane gets its
    // first object on a coin flip, at stagger(x), which stays in force for
    // the lanes above; a lane whose newest object lies far enough from x
    // (farEnough(newest, x, gap)) gets its next one.
    template <class Stagger, class FarEnough>
    void walkLanes(float x, int firstLane, int endLane, const NewestX& newestX, const Spawn& spawn,
                   Stagger stagger, FarEnough farEnough);

    Rules m_rules;
    std::array<float, LaneGeometry::kMaxLanes> m_gaps{};
};
