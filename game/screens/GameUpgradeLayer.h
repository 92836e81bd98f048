#pragma once
// The new-version prompt: a box with a title, the remote upgrade description
// and Update / Cancel (Update alone, in the middle, when the upgrade is
// forced, and then the prompt stays open). Update starts the download of the
// official package. Swallows every touch; leaves the main menu's touch gate
// alone.
#include "engine/scene/Layer.h"

namespace eng {
class Event;
class Object;
class Touch;
}

class GameUpgradeLayer : public eng::Layer {
public:
    static GameUpgradeLayer* create();
    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return true; }
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override {}
    void showUpgradeLayer();
    void menuCallback(eng::Object* sender);

    static constexpr int kTagUpdate = 11;
    static constexpr int kTagCancel = 10;
};
