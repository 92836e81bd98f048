/*
 * Builds a notice from a dim layer, a framed box, one text and one button. init creates the box
 * before it calls initData, which sizes its positions by the box and adds the text and the button
 * to it. A press on the button removes the layer, and the destructor then tells the listeners that
 * it has gone.
 */
#include "game/screens/MoyuModelLockUI.h"

#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/Button.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameKeys.h"
#include "game/core/GameModeConfig.h"
#include "game/core/SingletonState.h"
#include "game/screens/ScreenKit.h"

using namespace screenkit;

MoyuModelLockUI* MoyuModelLockUI::create() { return eng::makeInitialised<MoyuModelLockUI>(); }

// Posted on destruction and not on the press, so the main menu also hears of it when the layer
// goes down together with its parent.
MoyuModelLockUI::~MoyuModelLockUI() { eng::NotificationCenter::getInstance()->postNotification(kNotifyMenuOtherUiBack); }

bool MoyuModelLockUI::init() {
    if (!BaseLayer::init()) return false;
    GameModeConfig::addHolidayScene(this, false);
    const Visible v = visible();
    eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 255), v.w, v.h);
    // Replaces the alpha of 255 given at creation: 100 of 255 covers the scene behind by about 39
    // percent.
    dim->setOpacity(100);
    addChild(dim, -1);
    m_box = popupBox(eng::Size(0.85f * v.w, 0.4f * v.h), "lock notice");
    m_box->setPosition(0.5f * v.w, 0.5f * v.h);
    addChild(m_box);
    initData();
    swallowTouches(this);
    return true;
}

void MoyuModelLockUI::initData() {
    const float bw = m_box->getContentSize().width, bh = m_box->getContentSize().height;
    centredText(GameModeConfig::getMoyuLockUITitle(), 34.f, m_box, eng::Vec2(0.5f * bw, 0.8f * bh));
    if (eng::Button* ok = createBT(CfgMgr::getInstance()->getValue("I See"), eng::Vec2(0.5f * bw, 0.25f * bh), kTagISee))
        ok->setColor(kRed);
}

eng::Button* MoyuModelLockUI::createBT(const std::string& title, const eng::Vec2& pos, int tag) {
    return frameButton(title, pos, tag, m_box,
                       [this](eng::Object* s, eng::Widget::TouchEventType t) { btTouchCallback(s, t); });
}

void MoyuModelLockUI::btTouchCallback(eng::Object* sender, eng::Widget::TouchEventType type) {
    if (!pressFeedback(sender, type)) return;
    // The removal below may free this layer, so nothing after it may use a member.
    SingletonState::getInstance()->playEffect("click.mp3");
    if (auto* node = dynamic_cast<eng::Node*>(sender); node && node->getTag() == kTagISee)
        removeFromParentAndCleanup(true);
}
