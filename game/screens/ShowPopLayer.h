#pragma once
// The hero-unlock page the hero picker opens over itself for a locked hero:
// the hero with its win animation and name, and the offer to unlock it for
// its price in coins or, for the three video heroes, for a watched rewarded
// video. A player short of coins is told so and gets the coin screen on top.
// An opaque page that swallows every touch; it removes itself when the offer
// is taken or declined.
//
// Use: ShowPopLayer::create(), add it (z 99999), then showPopByTag.
#include <string>

#include "engine/scene/Layer.h"

namespace eng {
class Event;
class MenuItemLabel;
class Object;
class Sprite;
class Touch;
}

class ShowPopLayer : public eng::Layer {
public:
    // Button and child tags.
    static constexpr int kTagNo = 0, kTagOk = 1, kTagBalance = 9, kTagShortLabel = 10;
    static constexpr int kTagCoinSprite = 11, kTagBalanceMenu = 12;

    static ShowPopLayer* create();

    ShowPopLayer();
    ~ShowPopLayer() override;
    bool init() override;
    void onExit() override { eng::Layer::onExit(); }
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return true; }
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override {}

    void initData() {}
    void showPopByTag(int hero, int price, const std::string& name);
    void menuCallback(eng::Object* sender);
    void showCoins();
    void buyCallBack(eng::Object* sender);
    void videoToSuccess(eng::Object* sender);

    int m_heroIndex = -1;
    int m_price = 0;
    eng::MenuItemLabel* m_coinsItem = nullptr;   // in the balance menu
    eng::Sprite* m_coinSprite = nullptr;         // child of this layer

private:
    bool isVideoHero() const;
    eng::Node* m_okButton = nullptr;             // in the button menu
};
