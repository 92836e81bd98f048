#pragma once
// What the two mode menus (the wheel list and the pages) share: the main
// menu that owns them, their touches at a fixed priority ahead of the main
// menu's own (a cancelled touch ends as a lifted one), and whether the
// maker's game list is open over them, as its notification says.
#include "engine/base/Object.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "game/core/BaseLayer.h"

namespace eng {
class Event;
class Object;
class Touch;
}

class HelloWorld;

class ModeMenuLayer : public BaseLayer {
public:
    // The observers and the touch listener go with the layer.
    ~ModeMenuLayer() override;

    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override { onTouchEnded(touch, event); }
    void setIsOpenTovakGameUI(eng::Object* box);

    HelloWorld* m_helloWorld = nullptr;                    // the owner, our parent
    // Held here too: the dispatcher may drop it (a reset) before we go.
    eng::Ref<eng::EventListenerTouchOneByOne> m_touchListener;
    bool m_isOpenTovakGameUI = false;

protected:
    // The layer's touches at `priority`, and the game list's notification.
    void listenAsModeMenu(int priority);
};
