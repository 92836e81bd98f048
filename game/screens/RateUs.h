#pragma once
// The rate prompt: a full page in the theme's background with a picture and
// two text buttons. "Rate Us" stores "RateUs_Version" = 150 (the result
// screen and the main menu stop asking) and opens the game's store page; "No,
// Thanks" only closes it. Swallows every touch while it is open.
#include "engine/scene/Layer.h"

namespace eng {
class Event;
class Object;
class Touch;
}

class RateUs : public eng::Layer {
public:
    static RateUs* create();
    bool init() override;
    void onExit() override;
    void initData();
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return true; }
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override {}
    void menuCallback(eng::Object* sender);

    static constexpr int kTagRate = 2;
    static constexpr int kTagNoThanks = 1;
    static constexpr int kRatedVersion = 150;
};
