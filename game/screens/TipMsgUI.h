#pragma once
// A toast: one text in a box over a dim layer, swallowing every touch, that
// removes itself 2 s after it is added to a running scene.
#include <string>

#include "game/core/BaseLayer.h"

class TipMsgUI : public BaseLayer {
public:
    static TipMsgUI* create(const std::string& text);
    using BaseLayer::init;
    bool init(const std::string& text);
    void initData(const std::string& text);

    static constexpr float kSeconds = 2.f;
};
