#pragma once
// The notice that a mode's hidden difficulty is still locked, with the score
// or seconds it needs and an "I See" button. The main menu opens it; closing
// it tells the main menu to take touches again. Swallows every touch.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"
#include "game/core/BaseLayer.h"

namespace eng {
class Button;
class Object;
class Scale9Sprite;
}

class MoyuModelLockUI : public BaseLayer {
public:
    static MoyuModelLockUI* create();
    ~MoyuModelLockUI() override;
    bool init() override;
    void initData();
    eng::Button* createBT(const std::string& title, const eng::Vec2& pos, int tag);
    void btTouchCallback(eng::Object* sender, eng::Widget::TouchEventType type);

    static constexpr int kTagISee = 0;

    eng::Scale9Sprite* m_box = nullptr;   // child of this layer
};
