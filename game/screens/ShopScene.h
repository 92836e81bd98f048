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
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"
#include "engine/ui/Widget.h"
#include "game/core/BaseLayer.h"

namespace eng {
class Object;
class Scene;
class TableView;
class TableViewCell;
}

// One row of the coin screen.
struct tagShopSt {
    eng::Color3B color;
    std::string caption;
    int coins = 0;
    std::string buttonCaption;
};

class ShopScene : public BaseLayer, public eng::TableViewDataSource, public eng::TableViewDelegate {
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
    void btTouchCallback(eng::Object* sender, eng::Widget::TouchEventType type);
    void videoToSuccess(eng::Object* sender);
    void buyCallBack(eng::Object* sender);
    std::string getVideoBTMsg() { return ""; }

    // The table of rows.
    ssize_t numberOfCellsInTableView(eng::TableView* table) override;
    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::Size tableCellSizeForIndex(eng::TableView* table, ssize_t idx) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ssize_t idx) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override {}
    void tableCellHighlight(eng::TableView* table, eng::TableViewCell* cell) override {}
    void tableCellUnhighlight(eng::TableView* table, eng::TableViewCell* cell) override {}

    // Child tags.
    static constexpr int kTagBackground = 13, kTagTitle = 15, kTagMenu = 16, kTagBalance = 17, kTagCoinIcon = 18;
    static constexpr int kTagCaption = 11, kTagRowCoin = 12;
    static constexpr int kVideoCoins = 200;

    eng::Size m_winSize;
    std::vector<tagShopSt> m_shopList;
    float m_cellHeight = 0.f;
    eng::TableView* m_tableView = nullptr;   // child of this screen
};
