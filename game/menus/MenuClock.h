#pragma once
// The millisecond clock the menus time their flicks with. It follows the
// game's own clock (whole frames of the Director), which on a device running
// at 60 frames per second is the wall clock to within a frame, and which
// headless and scripted play can repeat exactly. Tests may put their own
// source in place. Engine thread only.
#include <cstdint>
#include <functional>

class MenuClock {
public:
    // Milliseconds since an arbitrary start.
    static int64_t nowMsec();
    // Null: the Director's clock again.
    static void setSource(std::function<int64_t()> source);
};
