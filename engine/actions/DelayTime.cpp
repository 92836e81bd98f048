/*
 * Builds a timed action that only lets its duration pass.
 */
#include "engine/actions/DelayTime.h"

namespace eng {

DelayTime* DelayTime::create(float seconds) {
    return makeObject<DelayTime>([&](DelayTime* a) { return a->initWithDuration(seconds); });
}

} // namespace eng
