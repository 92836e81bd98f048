/*
 * Turns a lane count and the visible rectangle into a table of line heights, worked out once and
 * then only read. The classic, escape and survive layouts pick two fractions of the height and
 * leave the clamping and arithmetic to make.
 */
#include "game/run/LaneGeometry.h"

#include <algorithm>

#include "engine/base/Log.h"

int LaneGeometry::laneCountFor(int difficulty) {
    if (difficulty >= kMinLanes && difficulty <= kMaxLanes) return difficulty;
    eng::logWarning("difficulty %d is not a lane count of %d to %d; clamped", difficulty, kMinLanes, kMaxLanes);
    return std::clamp(difficulty, kMinLanes, kMaxLanes);
}

LaneGeometry LaneGeometry::classic(int laneCount, const eng::Rect& visible) {
    // A count above six also takes the six-lane fractions here, and make then clamps it.
    if (laneCount > 5) return make(laneCount, visible, 0.12f, 0.85f);
    return make(laneCount, visible, 0.15f, 0.8f);
}

LaneGeometry LaneGeometry::escape(int laneCount, const eng::Rect& visible) {
    if (laneCount > 5) return make(laneCount, visible, 0.13f, 0.87f);
    return make(laneCount, visible, 0.2f, 0.8f);
}

LaneGeometry LaneGeometry::survive(int laneCount, const eng::Rect& visible) {
    if (laneCount > 5) return make(laneCount, visible, 0.11f, 0.78f);
    return make(laneCount, visible, 0.13f, 0.73f);
}

LaneGeometry LaneGeometry::make(int laneCount, const eng::Rect& visible, float baseFraction, float shareFraction) {
    LaneGeometry g;
    // Clamping comes first because the count divides the share and indexes the table, which has
    // room for six lines and the top.
    if (laneCount < 1 || laneCount > kMaxLanes) {
        eng::logWarning("lane count %d is outside 1..%d; clamped", laneCount, kMaxLanes);
        laneCount = std::clamp(laneCount, 1, kMaxLanes);
    }
    const float h = visible.size.height;
    const float base = static_cast<float>(static_cast<double>(baseFraction) * h);
    const float share = static_cast<float>(static_cast<double>(shareFraction) * h);
    g.m_laneCount = laneCount;
    g.m_visible = visible;
    g.m_laneHeight = share / static_cast<float>(laneCount);
    for (int i = 0; i < laneCount; ++i)
        g.m_laneY[static_cast<size_t>(i)] = visible.origin.y + base + g.m_laneHeight * static_cast<float>(i);
    // The last entry is the visible top, not base plus share, so the top band takes in the space
    // left over. Four classic lanes on a height of 1000 from 0 have lines at 150, 350, 550 and
    // 750, and the top band runs from 750 to 1000.
    g.m_laneY[static_cast<size_t>(laneCount)] = visible.origin.y + h;
    return g;
}

// Reads entry i + 1 as well, so i must stay below the lane count.
eng::Rect LaneGeometry::laneBand(int i) const {
    const float y = laneY(i);
    return eng::Rect(m_visible.origin.x, y, m_visible.size.width, laneY(i + 1) - y);
}
