#pragma once
// The offer laid over a mode scene after a death the offer rule allows: buy
// a revive with coins at a price that rises with each offer of the run
// (200, 600, 800), watch a rewarded video instead (first offer only, when a
// video is ready as the dialog is built), or decline, which ends the run.
// It takes every touch; it removes itself when the player decides, and the
// coin screen it may open is its child and goes with it.
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"
#include "game/core/BaseLayer.h"

namespace eng {
class Button;
class Object;
class Scale9Sprite;
}
class BaseGameLayer;

class ResurrectionUI : public BaseLayer {
public:
    static constexpr int kTagPayCoins = 0;
    static constexpr int kTagVideo = 1;
    static constexpr int kTagCancel = 2;
    static constexpr int kZCoinScreen = 100;

    static ResurrectionUI* create(BaseGameLayer* gameLayer, float score, int resurrectionNo);

    ResurrectionUI() = default;
    ~ResurrectionUI() override;
    bool init() override;
    void initData();
    eng::Button* createBT(const std::string& caption, const eng::Vec2& position, int tag);
    int resurrectNeedCoins() const;
    void btTouchCallback(eng::Object* sender, eng::Widget::TouchEventType type);
    void videoCompleted(eng::Object* sender);

    BaseGameLayer* m_gameLayer = nullptr;   // the scene layer; this dialog is its child
    eng::Scale9Sprite* m_panel = nullptr;   // child
    int m_resurrectionNo = 0;
    float m_score = 0.f;
    bool m_isVideoOffered = false;

private:
    // Leaves for good: no later video can revive again.
    void close();
};
