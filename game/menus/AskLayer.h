#pragma once
// The exit confirmation: a panel in the theme's colour that slides up over
// the bottom of the screen with a question, YES (end the game) and NO
// (close the panel). While shown it claims every touch, so only its two
// buttons act. Nothing in the game opens it; the back key hands the exit to
// the Java side instead.
#include "engine/scene/Layer.h"

namespace eng {
class Event;
class Node;
class Object;
class Sprite;
class Touch;
}

class AskLayer : public eng::Layer {
public:
    enum Tag { kTagNo = 0, kTagYes = 1 };
    static constexpr float kSlideSeconds = 0.2f;

    static AskLayer* create();

    ~AskLayer() override;
    bool init() override;
    void onExit() override;

    void initData();
    void menuCallback(eng::Object* sender);
    // Slides the panel out, then removes the layer.
    void backToGame();
    // Removes the layer from its parent with clean-up.
    void setMenuEventEnable(eng::Node* sender);

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return true; }
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override {}

    eng::Sprite* m_askPanel = nullptr;   // child of this layer
};
