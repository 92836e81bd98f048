/*
 * Builds a modal promotion dialog and records the player's answer. create runs init, which loads
 * the pictures, installs touch and key handling and lays out three menu items; a click or a
 * released key then ends in dismiss. The app record is copied in init, so later clicks do not
 * depend on AdMgr's current choice.
 */
#include "game/platform/AdUI.h"

#include <ctime>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/core/SingletonState.h"
#include "game/platform/Platform.h"
#include "game/screens/ScreenKit.h"

namespace {

bool isCN() { return SingletonState::getInstance()->isCN(); }

} // namespace

AdUI* AdUI::create(const AdMgr::AppInfo& app) {
    return eng::makeObject<AdUI>([&app](AdUI* ui) { return ui->init(app); });
}

bool AdUI::init(const AdMgr::AppInfo& app) {
    if (!eng::Layer::init()) return false;
    m_appInfo = app;
    const std::string& file = isCN() ? app.imageCn : app.imageEn;
    // Normal and pressed states get separate sprites even for one file, since each is a scene node
    // of its own and the pressed one is tinted or faded without touching the other.
    eng::Sprite* normal = screenkit::sprite(file);
    eng::Sprite* pressed = screenkit::sprite(file);
    eng::Sprite* closeNormal = screenkit::sprite("ad_close.png");
    eng::Sprite* closePressed = screenkit::sprite("ad_close.png");
    eng::Sprite* yesNormal = screenkit::sprite("ad_yes.png");
    eng::Sprite* yesPressed = screenkit::sprite("ad_yes.png");
    // All six pictures are checked before a listener or child is added, so a failure here has
    // nothing to undo.
    if (!normal || !pressed || !closeNormal || !closePressed || !yesNormal || !yesPressed) {
        eng::logWarning("promotion dialog of %s: a picture is missing; not shown", app.id.c_str());
        return false;
    }

    screenkit::swallowTouches(this);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode, eng::Event*) { onKeyReleased(); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    addChild(eng::LayerColor::create(eng::Color4B(160, 160, 160, 160)), -1);
    eng::Layer* inner = eng::Layer::create();
    addChild(inner);

    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    pressed->setColor(eng::Color3B(128, 128, 128));
    auto* pictureItem = eng::MenuItemSprite::create(normal, pressed, [this](eng::Object* s) { yesClick(s); });
    pictureItem->setTag(kTagPicture);
    pictureItem->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    pictureItem->setPosition(visible.width / 2.f, visible.height / 2.f);
    const eng::Vec2 p = pictureItem->getPosition();
    const eng::Size ps = pictureItem->getContentSize();

    closePressed->setOpacity(200);
    auto* close = eng::MenuItemSprite::create(closeNormal, closePressed, [this](eng::Object* s) { noClick(s); });
    close->setTag(kTagClose);
    close->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    const eng::Size cs = close->getContentSize();
    // Positions are centres, so half of each size is taken off or added. A 600 by 800 picture
    // centred at (360, 640) has its bottom-left corner at (60, 240); an 80 by 80 close item goes
    // to (100, 280), just inside it.
    close->setPosition(p.x - ps.width / 2.f + cs.width / 2.f, p.y - ps.height / 2.f + cs.height / 2.f);

    yesPressed->setOpacity(200);
    auto* yes = eng::MenuItemSprite::create(yesNormal, yesPressed, [this](eng::Object* s) { yesClick(s); });
    yes->setTag(kTagYes);
    yes->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // In the picture's bottom-right corner, as the close item sits in its
    // bottom-left one, whatever the widths of the two pictures.
    yes->setPosition(p.x + ps.width / 2.f - yes->getContentSize().width / 2.f, close->getPositionY());

    eng::Menu* menu = eng::Menu::create(pictureItem, close, yes);
    // With the menu at the origin, item positions equal the coordinates computed from the visible
    // size.
    menu->setPosition(0.f, 0.f);
    inner->addChild(menu);
    return true;
}

void AdUI::yesClick(eng::Object*) {
    Platform::getInstance()->openUrl(isCN() ? m_appInfo.urlCn : m_appInfo.urlEn);
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setStringForKey(m_appInfo.id + kClickTimeSuffix, std::to_string(static_cast<long long>(eng::Device::now())));
    // For id 7 the counter's key is 7AD_CLICK_TIMES_KEY; when absent it reads 0, so the first
    // click stores 1.
    const std::string countKey = m_appInfo.id + kClickCountSuffix;
    store->setIntegerForKey(countKey, store->getIntegerForKey(countKey, 0) + 1);
    store->flush();
    dismiss();
}

void AdUI::noClick(eng::Object*) { dismiss(); }

void AdUI::onKeyReleased() { dismiss(); }

void AdUI::dismiss() {
    // Removal can drop the parent's reference, perhaps the last; this one keeps the object alive
    // to the end of the function. Callers must not use members after dismiss, so yesClick does its
    // saving first.
    eng::Ref<AdUI> keep(this);
    removeFromParentAndCleanup(true);
}
