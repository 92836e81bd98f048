#pragma once
// The coin screen: the coin balance and one row that pays 200 coins for every
// rewarded video watched while the screen is open. An overlay that swallows
// every touch; callers construct it, init, add it (z 100 from the main menu
// and the resurrection offer, 10 from themes and settings). It removes itself
// when closed (button or any released key); its destructor tells the main
// menu to take touches again.
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "game/core/BaseLayer.h"

namespace eng {
class Object;
class Scene;
}

// One row of the coin screen.
struct tagShopSt {
    eng::Color3B color;
    std::string caption;
    int coins = 0;
    std::string buttonCaption;
};

class ShopScene : public BaseLayer {
public:
    static ShopScene* create();
    static eng::Scene* createScene();

    ShopScene();
    ~ShopScene() override;
    bool init() override;

    void initData();
    void initScrollView();
    void reSetColor();
    void showCoins();
    void refreshBTText(float seconds);

    void menuCallback(eng::Object* sender);
    void videoToSuccess(eng::Object* sender);
    void buyCallBack(eng::Object* sender);
    std::string getVideoBTMsg() { return ""; }

    // Child tags.
    static constexpr int kTagBackground = 13, kTagTitle = 15, kTagMenu = 16, kTagBalance = 17, kTagCoinIcon = 18;

    eng::Size m_winSize;
    std::vector<tagShopSt> m_shopList;
    float m_cellHeight = 0.f;
};
