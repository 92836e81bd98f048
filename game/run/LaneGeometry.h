#pragma once
// Where the lanes of a lane runner lie: n stacked horizontal lanes sharing a
// part of the visible height above a base, each with its line at the bottom
// of its band. Plain data worked out once at scene start; the lane modes
// differ only in the base and share they pass.
#include <array>

#include "engine/base/Geometry.h"

class LaneGeometry {
public:
    static constexpr int kMaxLanes = 6;
    static constexpr int kMinLanes = 2;

    // The lane count of a run at `difficulty`: 2 to 6; any other value is
    // logged and clamped.
    static int laneCountFor(int difficulty);

    // The classic lanes: up to five lanes share 0.8 H above 0.15 H, six
    // lanes share 0.85 H above 0.12 H. A lane count outside 1..6 is clamped.
    static LaneGeometry classic(int laneCount, const eng::Rect& visible);
    // The zig-zag path of the Escape mode: 0.8 H above 0.2 H, six lanes
    // 0.87 H above 0.13 H.
    static LaneGeometry escape(int laneCount, const eng::Rect& visible);
    // The lane-changing runner: 0.73 H above 0.13 H, six lanes 0.78 H above 0.11 H.
    static LaneGeometry survive(int laneCount, const eng::Rect& visible);
    // Lanes sharing `shareFraction` of the visible height above a base of
    // `baseFraction` of it.
    static LaneGeometry make(int laneCount, const eng::Rect& visible, float baseFraction, float shareFraction);

    int laneCount() const { return m_laneCount; }
    float laneHeight() const { return m_laneHeight; }
    // The y of lane i's line; i == laneCount() gives the visible top.
    float laneY(int i) const { return m_laneY[static_cast<size_t>(i)]; }
    const std::array<float, kMaxLanes + 1>& laneYs() const { return m_laneY; }
    // The band a touch in lane i falls in: from its line up to the next
    // lane's line (the visible top for the top lane), the full visible width.
    eng::Rect laneBand(int i) const;
    const eng::Rect& visible() const { return m_visible; }

private:
    int m_laneCount = 0;
    float m_laneHeight = 0.f;
    eng::Rect m_visible;
    std::array<float, kMaxLanes + 1> m_laneY{};
};
