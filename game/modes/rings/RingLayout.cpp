/*
 * Turns a circle count into a scale and a list of centres by looking the count up in a fixed
 * table. The table is in units of the diameter, so place only multiplies by the diameter and
 * shifts to the middle of the visible area.
 */
#include "game/modes/rings/RingLayout.h"

#include <array>

#include "engine/base/Log.h"

namespace {

// One row per circle count: the scale and the centres as multiples of the
// diameter D, offsets from the middle of the screen.
struct LayoutRow {
    int count;
    float scale;
    // Only the first count entries are meant to be read; the rest are padding.
    std::array<eng::Vec2, 6> offsets;
};

constexpr float kHalfTwo = RingLayout::kScaleTwo / 2.f;    // 0.4 D
constexpr float kHalfMany = RingLayout::kScaleMany / 2.f;  // 0.275 D
constexpr float kFull = RingLayout::kScaleMany;            // 0.55 D
// 0.87 is close to the sine of 60 degrees, so in the five-circle layout the middle circle touches
// all four others.
constexpr float kSlant = RingLayout::kScaleMany * 0.87f;   // rows of a hexagonal pack

// The order within a row is the order in which callers receive the centres, so reordering entries
// renumbers the circles.
const std::array<LayoutRow, 5> kRows = {{
    {2, RingLayout::kScaleTwo, {{{0.f, kHalfTwo}, {0.f, -kHalfTwo}}}},
    {3, RingLayout::kScaleMany, {{{0.f, kFull}, {0.f, 0.f}, {0.f, -kFull}}}},
    {4, RingLayout::kScaleMany,
     {{{-kHalfMany, kHalfMany}, {-kHalfMany, -kHalfMany}, {kHalfMany, kHalfMany}, {kHalfMany, -kHalfMany}}}},
    {5, RingLayout::kScaleMany,
     {{{kHalfMany, -kSlant}, {kHalfMany, kSlant}, {0.f, 0.f}, {-kHalfMany, -kSlant}, {-kHalfMany, kSlant}}}},
    {6, RingLayout::kScaleMany,
     {{{-kHalfMany, kFull}, {-kHalfMany, -kFull}, {-kHalfMany, 0.f}, {kHalfMany, 0.f}, {kHalfMany, -kFull},
       {kHalfMany, kFull}}}},
}};

} // namespace

bool RingLayout::place(int type, float diameter, const eng::Size& visible, float& scale,
                       std::vector<eng::Vec2>& centres) {
    // Type 2 with diameter 200 in a 640 x 960 area gives three circles at scale 0.55, centred at
    // (320, 590), (320, 480) and (320, 370).
    const int n = type + 1;
    for (const LayoutRow& row : kRows) {
        if (row.count != n) continue;
        scale = row.scale;
        const eng::Vec2 c(visible.width / 2.f, visible.height / 2.f);
        for (int i = 0; i < n; ++i) {
            const eng::Vec2& o = row.offsets[static_cast<size_t>(i)];
            centres.push_back(eng::Vec2(c.x + o.x * diameter, c.y + o.y * diameter));
        }
        return true;
    }
    eng::logWarning("no ring layout for %d circles; none placed", n);
    return false;
}
