/*
 * Builds a pop-up over a black backdrop, with picture, menu and captions stacked by z-order, and
 * answers its taps. The three buttons and the close item share one callback, which tells them
 * apart by tag: closing and declining reminders take the layer down, while learning more and
 * sharing leave it up. Sharing runs in two stages: a screenshot taken at once, then a share view
 * opened after kShareDelay by an action on a temporary waiting layer.
 */
#include "game/platform/ADLayer.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/core/SingletonState.h"
#include "game/platform/AdHandle.h"
#include "game/run/LoadingLayer.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ShareLinks.h"

namespace {

// Without the picture the result is still a box of the asked width and 80 high, so initData can
// hand it straight to a menu item.
eng::Scale9Sprite* redBox(float width) {
    eng::Scale9Sprite* box = screenkit::nineSlice("rBox.png", eng::Size(width, 80.f));
    if (!box) {
        eng::logWarning("campaign pop-up: rBox.png is missing; the button is drawn without it");
        box = eng::Scale9Sprite::create();
        box->setPreferredSize(eng::Size(width, 80.f));
    }
    box->setColor(screenkit::kRed);
    return box;
}

} // namespace

ADLayer* ADLayer::create() { return eng::makeInitialised<ADLayer>(); }

bool ADLayer::init() {
    if (!eng::Layer::init()) return false;
    screenkit::swallowTouches(this);
    // At z -1 the opaque black lies beneath the picture, which is added at the default order.
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 255)), -1);
    initData();
    return true;
}

void ADLayer::initData() {
    eng::Director* director = eng::Director::getInstance();
    m_visibleSize = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    const float w = m_visibleSize.width, h = m_visibleSize.height;
    const float cx = origin.x + w / 2.f;

    if (eng::Sprite* picture = eng::Sprite::create("aiPaiAd.jpg")) {
        picture->setPosition(cx, origin.y + h / 2.f);
        addChild(picture);
    }

    // The menu stands at zero so that an item's position can be reused unchanged for its caption,
    // which is a child of the layer and not of the item.
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0.f, 0.f);
    addChild(menu, 1);
    auto callback = [this](eng::Object* item) { menuCallback(item); };

    eng::Sprite* cancel = eng::Sprite::createWithSpriteFrameName("cancel.png");
    // The pressed state needs a sprite of its own: lowering the opacity of a shared one would fade
    // the normal state too.
    eng::Sprite* cancelPressed = eng::Sprite::createWithSpriteFrameName("cancel.png");
    if (cancel && cancelPressed) {
        cancelPressed->setOpacity(200);
        auto* close = eng::MenuItemSprite::create(cancel, cancelPressed, callback);
        close->setTag(kTagClose);
        const eng::Size s = close->getContentSize();
        close->setPosition(origin.x + w - 0.7f * s.width, origin.y + h - 0.7f * s.height);
        menu->addChild(close);
    } else {
        eng::logWarning("campaign pop-up: cancel.png is missing; no close button");
    }

    // Each y is a fraction of the visible height: with h = 1000 the buttons stand 210, 130 and 50
    // above the origin.
    const struct {
        int tag;
        float y;
        const char* text;
    } buttons[] = {{kTagLearnMore, 0.21f, "了解详情☜"}, {kTagShare, 0.13f, "分享赢奖✬"}, {kTagNoRemind, 0.05f, "不再提醒☠"}};
    for (const auto& b : buttons) {
        auto* item = eng::MenuItemSprite::create(redBox(0.6f * w), redBox(0.6f * w), callback);
        item->setTag(b.tag);
        item->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        item->setPosition(cx, origin.y + b.y * h);
        menu->addChild(item);
        eng::Label* label = screenkit::label(b.text, 36.f);
        label->setColor(eng::Color3B::WHITE);
        label->enableOutline(eng::Color4B(255, 255, 255, 255), 0);
        label->setPosition(item->getPosition());
        // Order 2 keeps the caption above the button boxes, whose menu is at 1.
        addChild(label, 2);
    }
}

void ADLayer::menuCallback(eng::Object* item) {
    auto* node = dynamic_cast<eng::Node*>(item);
    if (!node) return;
    // Removing the layer from its parent can drop the last other reference to it, so this one
    // keeps it alive until the callback returns.
    eng::Ref<ADLayer> keep(this);
    SingletonState::getInstance()->playEffect("click.mp3");
    switch (node->getTag()) {
    case kTagClose:
        removeFromParent();
        break;
    case kTagLearnMore:
        SingletonState::getInstance()->openURL(
            eng::Settings::getInstance()->getString(kSettingCampaignPage, kDefaultCampaignPage));
        break;
    case kTagShare:
        share();
        break;
    case kTagNoRemind:
        // Unlike plain closing, this branch also stores the flag under kKeyNoRemind.
        removeFromParent();
        eng::UserDefault::getInstance()->setBoolForKey(kKeyNoRemind, true);
        break;
    default:
        break;
    }
}

void ADLayer::share() {
    LoadingLayer* waiting = eng::makeObject<LoadingLayer>([](LoadingLayer* l) { return l->init(); });
    if (!waiting) return;
    addChild(waiting, 10);
    // The waiting layer is already in the scene at order 10, above menu and captions, so it has to
    // be hidden while the scene is captured.
    waiting->setVisible(false);
    // The screenshot shows the campaign, not the waiting layer.
    SingletonState::getInstance()->screenShoot(kShareImage, eng::Director::getInstance()->getRunningScene());
    waiting->setVisible(true);
    // The callback captures nothing and works on the node it is given, the waiting layer. That
    // node is removed in the middle of its own action, hence the extra reference.
    waiting->runAction(eng::Sequence::create(
        eng::DelayTime::create(kShareDelay), eng::CallFuncN::create([](eng::Node* layer) {
            eng::Ref<eng::Node> keep(layer);
            layer->removeFromParent();
            AdHandle::showShareView("玩#布里斯科#送奖品咯!", "玩#布里斯科#最新#囧途#模式,送iPhone6、数码潮品，精品海量送...",
                                    kShareImage, shareLink());
        })));
}
