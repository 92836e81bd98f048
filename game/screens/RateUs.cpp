/*
 * Covers the screen with an opaque page that asks for a rating and closes on either answer. init
 * puts down the touch blocker and the background, then initData adds the picture and a menu with
 * two text items. Both items report to menuCallback, which tells them apart by tag.
 */
#include "game/screens/RateUs.h"

#include <algorithm>

#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "game/core/CfgMgr.h"
#include "game/core/GameKeys.h"
#include "game/core/GameSettings.h"
#include "game/core/SingletonState.h"
#include "game/screens/ScreenKit.h"

using namespace screenkit;

RateUs* RateUs::create() { return eng::makeInitialised<RateUs>(); }

bool RateUs::init() {
    if (!eng::Layer::init()) return false;
    swallowLayerTouches(this);
    addChild(eng::LayerColor::create(eng::Color4B(bg(), 255)), 0);
    initData();
    return true;
}

void RateUs::onExit() { eng::Layer::onExit(); }

void RateUs::initData() {
    const Visible v = visible();
    if (eng::Sprite* thanks = eng::Sprite::create("ThankYou.png")) {
        thanks->setColor(fg());
        thanks->setPosition(v.cx, 1.3f * v.cy);
        addChild(thanks);
    }
    eng::Menu* menu = eng::Menu::create();
    // With the menu at the origin, item positions equal layer positions, so the frames added to
    // the layer below land exactly on their items.
    menu->setPosition(0.f, 0.f);
    addChild(menu, 1);

    struct Row {
        const char* key;
        int tag;
        float y;
    };
    // The two rows stand a tenth of the half-height apart: their frames are
    // no taller than that gap leaves, so that they do not overlap.
    const eng::Size frame(300.f, std::min(100.f, 0.1f * v.cy - 6.f));
    for (const Row& row : {Row{"Rate Us", kTagRate, 0.25f}, Row{"No,Thanks", kTagNoThanks, 0.15f}}) {
        eng::Label* l = fgLabel(CfgMgr::getInstance()->getValue(row.key), isCN() ? 40.f : 49.f);
        auto* item = eng::MenuItemLabel::create(l, [this](eng::Object* sender) { menuCallback(sender); });
        item->setPosition(v.cx, row.y * v.cy);
        menu->addChild(item, 0, row.tag);
        fitTitle(item, frame);
        buttonFrame(frame, item->getPosition(), this);
    }
}

void RateUs::menuCallback(eng::Object* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    SingletonState::getInstance()->playEffect("click.mp3");
    switch (item->getTag()) {
    case kTagRate:
        // Stored before the store page opens, so the answer is already recorded when the player
        // leaves the game. The removal comes last because it may free this layer.
        eng::UserDefault::getInstance()->setIntegerForKey(kKeyRateUsVersion, kRatedVersion);
        SingletonState::getInstance()->openURL(GameSettings::storePageUrl());
        removeFromParent();
        break;
    case kTagNoThanks:
        removeFromParent();
        break;
    default:
        break;
    }
}
