#pragma once
// Where the circles of the ring modes stand: for n circles (n = 2 to 6) the
// common scale and the centres, in order, around the middle of the visible
// area. Neighbouring circles touch (the offsets are half the scaled
// diameter). The Loop and AA modes place their rings with it.
#include <vector>

#include "engine/base/Geometry.h"

class RingLayout {
public:
    static constexpr float kScaleTwo = 0.8f;    // two circles
    static constexpr float kScaleMany = 0.55f;  // three to six circles

    // type = n - 1. Appends the centres to `centres` and sets `scale`; any
    // other type appends nothing and leaves `scale` as it was.
    static bool place(int type, float diameter, const eng::Size& visible, float& scale,
                      std::vector<eng::Vec2>& centres);
};
