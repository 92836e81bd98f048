/*
 * Answers with the time from a replaceable source or, when none is set, from the Director's
 * running total in whole milliseconds.
 */
#include "game/menus/MenuClock.h"

#include <cmath>

#include "engine/scene/Director.h"

namespace {

std::function<int64_t()>& source() {
    static std::function<int64_t()> s;
    return s;
}

} // namespace

int64_t MenuClock::nowMsec() {
    if (source()) return source()();
    // The 1e-6 lets a product such as 16.9999999 floor to 17, not 16.
    return static_cast<int64_t>(std::floor(eng::Director::getInstance()->getTotalTime() * 1000.0 + 1e-6));
}

void MenuClock::setSource(std::function<int64_t()> s) { source() = std::move(s); }
