/*
 * Lays out a box on a dimmed backdrop once, in init, with its text and its forced switch both read
 * from UmengConfigMgr. Both buttons call menuCallback, which tells them apart by tag. The switch
 * is read while the buttons are laid out and again when Update is tapped, so it decides both which
 * buttons show and whether the prompt closes. After that the layer holds no state of its own.
 */
#include "game/screens/GameUpgradeLayer.h"

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "game/core/SingletonState.h"
#include "game/platform/UmengConfigMgr.h"
#include "game/screens/ScreenKit.h"

using namespace screenkit;

GameUpgradeLayer* GameUpgradeLayer::create() { return eng::makeInitialised<GameUpgradeLayer>(); }

bool GameUpgradeLayer::init() {
    if (!eng::Layer::init()) return false;
    swallowLayerTouches(this);
    showUpgradeLayer();
    return true;
}

void GameUpgradeLayer::showUpgradeLayer() {
    const Visible v = visible();
    eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 120));
    addChild(dim, 99);
    eng::Scale9Sprite* box = eng::Scale9Sprite::create("rBox.png");
    // An empty box still works as the parent: the title, description and buttons are all placed
    // from its size, which is set below either way.
    if (!box) {
        eng::logWarning("upgrade prompt: rBox.png is missing; the prompt shows without its box");
        box = eng::Scale9Sprite::create();
    }
    box->setPreferredSize(eng::Size(0.7f * v.w, 0.7f * v.h));
    box->setColor(bg());
    box->setPosition(v.cx, v.cy);
    dim->addChild(box);
    const float W = box->getContentSize().width, H = box->getContentSize().height;

    eng::Label* title = boxLabel(pick("是否升级官方最新版本？", "New Version"), isCN() ? 35.f : 44.f, eng::Size(0.9f * W, 0.4f * H));
    title->setColor(fg());
    title->setPosition(0.5f * W, 0.9f * H);
    box->addChild(title);

    UmengConfigMgr* switches = UmengConfigMgr::getInstance();
    eng::Label* description = boxLabel(switches->getUpDes(), 32.f, eng::Size(0.9f * W, 0.8f * H), false);
    description->setColor(fg());
    description->setPosition(W / 1.8f, 0.5f * H);
    box->addChild(description);

    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0.f, 0.f);
    box->addChild(menu, 1);
    struct Row {
        const char* cn;
        const char* en;
        int tag;
        float x;
    };
    // Read once before the loop so that both rows follow the same answer.
    const bool forced = switches->isMustUp();
    // x is a fraction of the box width: in a box 500 wide, Update stands at 375 and Cancel at 125.
    for (const Row& row : {Row{"升级", "Update", kTagUpdate, 0.75f}, Row{"取消", "Cancel", kTagCancel, 0.25f}}) {
        eng::Label* l = fgLabel(pick(row.cn, row.en), 40.f);
        auto* item = eng::MenuItemLabel::create(l, [this](eng::Object* sender) { menuCallback(sender); });
        item->setPosition(row.x * W, 0.12f * H);
        menu->addChild(item, 0, row.tag);
        fitTitle(item, eng::Size(160.f, 70.f));
        eng::Scale9Sprite* frame = buttonFrame(eng::Size(160.f, 70.f), item->getPosition(), box);
        // The frame is a separate node from the item, so hiding Cancel has to hide both.
        if (forced) {
            // Update alone, in the middle.
            if (row.tag == kTagCancel) {
                item->setVisible(false);
                if (frame) frame->setVisible(false);
            } else {
                item->setPosition(0.5f * W, 0.12f * H);
            }
        }
        // The frame was made at the item's first place. A forced Update has moved from 0.75 to 0.5
        // of the width since then, so the position is copied again.
        if (frame) frame->setPosition(item->getPosition());
    }
}

void GameUpgradeLayer::menuCallback(eng::Object* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    SingletonState::getInstance()->playEffect("click.mp3");
    switch (item->getTag()) {
    case kTagUpdate:
        UmengConfigMgr::getInstance()->downOfficial();
        // Removal comes last in each branch, as it may free this layer and nothing may touch its
        // members afterwards.
        if (!UmengConfigMgr::getInstance()->isMustUp()) removeFromParentAndCleanup(true);
        break;
    case kTagCancel:
        removeFromParentAndCleanup(true);
        break;
    default:
        break;
    }
}
