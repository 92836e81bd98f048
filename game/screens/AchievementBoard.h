#pragma once
// The achievement board: a full-screen overlay over the running scene with
// its title (the count of unlocked achievements) and a back button; this
// build shows no list of entries yet. Swallows every touch, closes on the
// back button or any released key, and tells the main menu to take touches
// again when it goes.
#include "engine/scene/Layer.h"

namespace eng {
class Object;
}

class AchievementBoard : public eng::Layer {
public:
    static constexpr int kTagBack = 0, kTagTitle = 1;

    static AchievementBoard* create();
    ~AchievementBoard() override;
    bool init() override;
    void menuCallback(eng::Object* sender);

private:
    void close();
};
