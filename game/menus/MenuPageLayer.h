#pragma once
// The paged mode menu: the fourteen modes as cells in a grid of two columns
// and three rows on three pages turned sideways, with three page dots. A tap
// on a mode cell shows a panel of that mode's difficulty cells and a back
// button; a tap on a difficulty cell hands it to the main menu. The main menu
// owns it (child "GameModelUI") and removes it when the player switches to
// the wheel list.
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/ui/Widget.h"
#include "game/menus/ModeMenuLayer.h"

namespace eng {
class Event;
class Layout;
class Object;
class PageView;
class Sprite;
class Touch;
}

class HelloWorld;

class MenuPageLayer : public ModeMenuLayer {
public:
    static constexpr int kPageCount = 3;
    static constexpr int kCellsPerPage = 6;
    static constexpr int kTouchPriority = -128;
    static constexpr float kTapSlide = 30.f;   // points sideways: beyond, no tap
    static constexpr const char* kDifficultPanelName = "DifficultPanel";

    static MenuPageLayer* create(HelloWorld* owner);

    ~MenuPageLayer() override;
    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    void doTouchModelPanel(int modeId);
    void initPages();
    void addPagePanel(int page);
    eng::Layout* addUnitPagePanel();
    eng::Layout* addUnitModel(int modeId);
    eng::Layout* addUnitDifficult(int difficulty);
    void refreshPoints(float dt);
    void btsEventCallback(eng::Object* sender, eng::Widget::TouchEventType type);

    // Where cell i of a panel stands: two columns (the spread tells how far
    // from the middle, in cell widths), three rows.
    eng::Vec2 cellPosition(int index, float spread) const;

    eng::PageView* m_pageView = nullptr;                   // child of this layer
    int m_beganPageIndex = 0;
    float m_beganX = 0.f;
    bool m_isPageList = true;
    eng::Size m_areaSize;
    eng::Size m_cellSize;
    std::vector<eng::Ref<eng::Layout>> m_modelCells;
    std::vector<eng::Ref<eng::Layout>> m_diffictCells;
    std::vector<eng::Ref<eng::Sprite>> m_pagePoints;
    std::vector<int> m_diffictList;
};
