#pragma once
// The main menu's novice gift: 800 coins for one rewarded video, offered at
// most once per process, from the fourth entry into the game on, while no
// gift was collected and a video is ready. Its close button shows once "Get"
// was pressed; a completed video replaces it with the 800-coin reward pop-up.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"
#include "game/core/BaseLayer.h"

namespace eng {
class Button;
class Node;
class Object;
class Scale9Sprite;
}

class NoviceGiftUI : public BaseLayer {
public:
    // Adds the gift to `parent` at `zOrder` when it may be offered now.
    static bool show(eng::Node* parent, int zOrder);
    static NoviceGiftUI* create();

    NoviceGiftUI();
    ~NoviceGiftUI() override;
    bool init() override;
    void initData();
    eng::Button* createBT(const std::string& title, const eng::Vec2& pos, int tag);
    void btTouchCallback(eng::Object* sender, eng::Widget::TouchEventType type);
    void videoToSuccess(eng::Object* sender);

    static constexpr int kTagGet = 0;
    static constexpr int kTagClose = 1;
    static constexpr int kGiftCoins = 800;
    static constexpr int kGiftKind = 15;

    static bool isShowed;

    eng::Scale9Sprite* m_box = nullptr;   // child of this layer
    eng::Button* m_closeBt = nullptr;     // child of the box

private:
    void get(eng::Button* button);
};
