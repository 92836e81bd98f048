#pragma once
// Waits; used in sequences before call-backs and between steps.
#include "engine/actions/ActionInterval.h"

namespace eng {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
};

} // namespace eng
