/*
 * Ties a mode menu's touch listener and its notification observer to the layer's lifetime.
 * listenAsModeMenu registers both, and the destructor takes both back.
 */
#include "game/menus/ModeMenuLayer.h"

#include "engine/base/Boxed.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "game/core/GameKeys.h"
#include "game/menus/MenuKit.h"

ModeMenuLayer::~ModeMenuLayer() {
    // The observer's callback holds a bare pointer to this layer, so it must not outlive it.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    if (m_touchListener) eng::Director::getInstance()->getEventDispatcher()->removeEventListener(m_touchListener.get());
}

void ModeMenuLayer::setIsOpenTovakGameUI(eng::Object* box) {
    // An object of another type, or none, leaves the flag as it was.
    if (auto* flag = dynamic_cast<eng::BoolObject*>(box)) m_isOpenTovakGameUI = flag->getValue();
}

void ModeMenuLayer::listenAsModeMenu(int priority) {
    m_touchListener = menukit::listenTouchesFixed(this, priority);
    eng::NotificationCenter::getInstance()->addObserver(this, kNotifyIsOpenTovakGameUi,
                                                        [this](eng::Object* o) { setIsOpenTovakGameUI(o); });
}
