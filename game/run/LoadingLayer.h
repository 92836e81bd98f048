#pragma once
// The modal waiting layer of the whole game. Plain form: a dimmed screen and
// a turning spinner while some work is under way. It also serves the online
// match as the 3-2-1-GO countdown that removes itself, and as the "Finding
// players" band with a cancel button. It swallows every touch that reaches
// it. Whoever shows it adds it (tag 9999 where it must be found again) and
// removes it; its fields are children callers may move, hide or remove.
//
// Use: construct, init(); on success autorelease and add, otherwise delete.
#include "engine/scene/Layer.h"

namespace eng {
class Label;
class LayerColor;
class MenuItemSprite;
class Node;
class Object;
class Scale9Sprite;
class Sprite;
}

class LoadingLayer : public eng::Layer {
public:
    static constexpr int kTag = 9999;

    LoadingLayer() = default;
    bool init() override;
    void initData();
    // One step of the countdown; the caller calls it once with null.
    void show321(eng::Node* sender);
    // Turns the plain form into the band form.
    void showMatchLoading(eng::Object* sender);
    // The band's cancel button.
    void menuCallback(eng::Object* sender);

    eng::Label* m_bandLabel = nullptr;
    eng::MenuItemSprite* m_cancelItem = nullptr;
    eng::Scale9Sprite* m_band = nullptr;
    eng::Sprite* m_spinner = nullptr;
    eng::LayerColor* m_dimLayer = nullptr;

private:
    void countdownEnded();
};
