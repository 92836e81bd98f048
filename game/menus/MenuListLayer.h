#pragma once
// The wheel-list mode menu: a vertical wheel of nine panels that wraps round
// the fourteen modes with the current mode in the middle. A drag turns it, a
// flick keeps it turning with friction, a tap on a mode opens the wheel of
// that mode's difficulties (with a back button), a tap on a difficulty hands
// it to the main menu. The main menu owns it (child "GameModelUI") and
// removes it when the player switches to the paged menu.
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/ui/Widget.h"
#include "game/menus/ModeMenuLayer.h"

namespace eng {
class Event;
class Layout;
class Object;
class Touch;
}

class HelloWorld;

class MenuListLayer : public ModeMenuLayer {
public:
    static constexpr int kPanelCount = 9;
    static constexpr int kTouchPriority = -128;

    static MenuListLayer* create(HelloWorld* owner);

    ~MenuListLayer() override;
    void update(float dt) override;
    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    void doTouchModelPanel(int modeId);
    void addModelList();
    void addDiffictList();
    eng::Layout* addUnitPanel(int value);
    void doListMove(float dy);
    void removeUnitPanel();
    void refreshModeList();
    int getNewDiffictTag(int value, int step) const;
    std::vector<eng::Ref<eng::Layout>> getPanelVects() const;
    eng::Layout* createListParent();
    void btsEventCallback(eng::Object* sender, eng::Widget::TouchEventType type);
    int64_t getCurTimeMsec() const;
    int checkModelTag(int modeId) const;

    // The middle of the window, in its own space.
    float middleY() const { return 0.5f * m_listSize.height; }
    eng::Layout* shownWindow() const { return m_isModelList ? m_modelListParent : m_diffictListParent; }

    std::vector<eng::Ref<eng::Layout>> m_modelPanels;
    std::vector<eng::Ref<eng::Layout>> m_diffictPanels;
    eng::Layout* m_modelListParent = nullptr;              // child of this layer
    eng::Layout* m_diffictListParent = nullptr;            // child of this layer
    bool m_isModelList = true;
    float m_speed = 0.f;
    int64_t m_beganMsec = 0;
    float m_direction = 0.f;
    eng::Size m_listSize;
    eng::Size m_panelSize;
    eng::Vec2 m_beganPoint;
    eng::Vec2 m_lastPoint;

private:
    std::vector<eng::Ref<eng::Layout>>& shownPanels() { return m_isModelList ? m_modelPanels : m_diffictPanels; }
};
