#pragma once
// The result screen's ten-times-coins offer: one rewarded video for ten times
// the run's coins in all. Watching sets the result screen's pending offer to
// ten times (the result screen pays when the video completes) and closes the
// offer; the close button closes it without reward. Swallows every touch.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"
#include "game/core/BaseLayer.h"

namespace eng {
class Button;
class Object;
class Scale9Sprite;
}

class VideoGetCoinsUI : public BaseLayer {
public:
    static VideoGetCoinsUI* create();
    bool init() override;
    void initData();
    eng::Button* createBT(const std::string& title, const eng::Vec2& pos, int tag);
    void btTouchCallback(eng::Object* sender, eng::Widget::TouchEventType type);

    static constexpr int kTagWatch = 0;
    static constexpr int kTagClose = 1;

    eng::Scale9Sprite* m_box = nullptr;   // child of this layer

private:
    void watch();
};
