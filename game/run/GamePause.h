#pragma once
// The full-screen menu shown while a run is paused: BACK TO MENU, RESTART
// and CONTINUE under a hero walking back and forth. It swallows every touch
// and asks for an interstitial each time it is built. It does not resume
// play itself: CONTINUE removes it and posts the notification the run frame
// answers with its countdown. Lives until CONTINUE or a scene change.
//
// Use: construct, set m_isLeavingToMenu (false), init(1); on success
// autorelease and add at z 10, otherwise delete.
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class Object;
class Scale9Sprite;
class Touch;
class Event;
}

class GamePause : public eng::Layer {
public:
    // Item tags.
    static constexpr int kTagBackToMenu = 1;
    static constexpr int kTagRestart = 2;
    static constexpr int kTagContinue = 3;

    GamePause() = default;
    ~GamePause() override;

    using eng::Layer::init;
    virtual bool init(int value);
    void createMenuWithSingle();
    eng::Scale9Sprite* createTextureNode(const eng::Size& size, const eng::Color3B& color);
    void itemClick(eng::Object* sender);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return true; }

    int m_initValue = 0;
    bool m_isLeavingToMenu = false;
};
