/*
 * Each pass walks the lanes from the bottom up, asks newestX where the lane's newest object stands
 * and calls spawn where one is due. The two classic passes share walkLanes and differ in their
 * stagger and distance tests; the changer pass has a loop of its own. What changes between frames
 * is m_gaps: the gap drawn at one spawn decides when that lane's next one comes.
 */
#include "game/run/LaneSpawner.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"

namespace {

float r() { return eng::randomFraction(); }

} // namespace

LaneSpawner::Rules LaneSpawner::classicRules(int laneCount) {
    Rules rules;
    if (laneCount == 2) {
        rules.spawnOffset = 50.f;
        rules.laterGapBase = 426.667f;
        rules.laterGapSpread = 160.f;
    } else {
        rules.spawnOffset = 100.f * static_cast<float>(laneCount);
    }
    return rules;
}

float LaneSpawner::firstGap() const { return m_rules.firstGapBase + m_rules.firstGapSpread * r(); }

float LaneSpawner::laterGap() const { return m_rules.laterGapBase + m_rules.laterGapSpread * r(); }

template <class Stagger, class FarEnough>
void LaneSpawner::walkLanes(float x, int firstLane, int endLane, const NewestX& newestX, const Spawn& spawn,
                            Stagger stagger, FarEnough farEnough) {
    endLane = std::min(endLane, static_cast<int>(m_gaps.size()));
    for (int i = std::max(firstLane, 0); i < endLane; ++i) {
        float& gap = m_gaps[static_cast<size_t>(i)];
        float newest = 0.f;
        if (!newestX(i, newest)) {
            if (r() > 0.5f) {
                // Overwriting x makes the next empty lane stagger from this point. With the right
                // edge at 640 and an offset of 300, x starts at 940; r = 0.5 gives 1110, and 0.5
                // again in the next empty lane gives 1195.
                x = stagger(x);
                gap = firstGap();
                spawn(i, x);
            }
        } else if (farEnough(newest, x, gap)) {
            gap = laterGap();
            spawn(i, x);
        }
    }
}

void LaneSpawner::step(const eng::Rect& visible, int firstLane, int endLane, const NewestX& newestX,
                       const Spawn& spawn) {
    const float right = visible.getMaxX();
    walkLanes(
        spawnX(visible), firstLane, endLane, newestX, spawn, [&](float x) { return right + x * r(); },
        [](float newest, float x, float gap) { return x - newest > gap; });
}

void LaneSpawner::stepReverse(const eng::Rect& visible, int firstLane, int endLane, const NewestX& newestX,
                              const Spawn& spawn) {
    const float left = visible.getMinX();
    const float right = visible.getMaxX();
    // newest > x is tested apart because the absolute distance alone would also accept a block
    // staggered far to the left of the spawn point, which has yet to pass it.
    walkLanes(
        spawnXReverse(visible), firstLane, endLane, newestX, spawn,
        [&](float x) { return left - std::fabs(right - x) * r(); },
        [](float newest, float x, float gap) { return newest > x && std::fabs(newest - x) > gap; });
}

void LaneSpawner::stepChanger(const eng::Rect& visible, int laneCount, bool online, const NewestX& newestX,
                              const Spawn& spawn) {
    const float right = visible.getMaxX();
    const float w = visible.size.width;
    float x = online ? right + w : right + 100.f;
    laneCount = std::min(laneCount, static_cast<int>(m_gaps.size()));
    for (int i = 0; i < laneCount; ++i) {
        float newest = 0.f;
        if (newestX(i, newest)) {
            if (!(x - newest > m_gaps[static_cast<size_t>(i)])) continue;
        } else {
            // The staggered point stays in force for the lanes above.
            x = right + w + 0.5f * x * r();
            // Offline the stagger runs twice, the second time from the point just computed: with
            // right and w at 640, x = 740 and both r = 0.5, it goes to 1465 and then to 1106.25.
            if (!online) x = right + 100.f + 0.5f * x * r();
        }
        m_gaps[static_cast<size_t>(i)] = laneCount == 2 ? w / 1.8f + 0.25f * w * r() : 0.5f * w + 0.5f * w * r();
        spawn(i, x);
    }
}
