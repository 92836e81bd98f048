/*
 * Builds a plain titled screen whose two ways out, the BACK item and a released key, both end in
 * goToMainMenu. createScene wraps the layer in a scene of its own, and leaving replaces that scene
 * with a new main menu.
 */
#include "game/menus/PendingScreen.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "game/core/CfgMgr.h"
#include "game/core/SingletonState.h"
#include "game/menus/HelloWorld.h"
#include "game/menus/MenuKit.h"

using namespace menukit;

namespace {

void goToMainMenu() {
    // If the menu's scene cannot be made, the present screen stays.
    if (eng::Scene* menu = HelloWorld::createScene()) eng::Director::getInstance()->replaceScene(menu);
}

} // namespace

eng::Scene* PendingScreen::createScene(const std::string& title) {
    eng::Scene* scene = eng::Scene::create();
    if (scene)
        if (PendingScreen* layer = create(title)) scene->addChild(layer);
    // If the layer fails, the scene is returned without it; the result is null only when the scene
    // itself could not be made.
    return scene;
}

PendingScreen* PendingScreen::create(const std::string& title) {
    return eng::makeObject<PendingScreen>([&title](PendingScreen* p) { return p->init(title); });
}

bool PendingScreen::init(const std::string& title) {
    if (!eng::Layer::init()) return false;
    m_title = title;
    eng::Director* d = eng::Director::getInstance();
    const eng::Size v = d->getVisibleSize();
    const eng::Vec2 o = d->getVisibleOrigin();
    addChild(eng::LayerColor::create(eng::Color4B(bg(), 255)), -1);

    eng::Label* titleLabel = label(title, 60.f);
    titleLabel->setPosition(o.x + v.width / 2.f, o.y + 0.8f * v.height);
    addChild(titleLabel, 0, kTagTitle);

    auto* back = eng::MenuItemLabel::create(label(CfgMgr::getInstance()->getValue("BACK"), 50.f),
                                            [this](eng::Object* s) { menuCallback(s); });
    back->setTag(kTagBack);
    back->setPosition(o.x + v.width / 2.f, o.y + 0.1f * v.height);
    eng::Menu* menu = eng::Menu::create(back);
    // With the menu at the origin, the item's position is also a position in this layer, which is
    // what lets the frame below reuse it.
    menu->setPosition(0.f, 0.f);
    addChild(menu, 2);
    if (eng::Scale9Sprite* frame = nineSlice("btnFrame.png", eng::Size(180.f, 90.f))) {
        frame->setColor(fg());
        frame->setPosition(back->getPosition());
        // Drawn above the background at -1 and the title at 0, but under the menu at 2, so the
        // frame does not cover the word.
        addChild(frame, 1);
    }

    eng::EventDispatcher* dispatcher = d->getEventDispatcher();
    auto* keys = eng::EventListenerKeyboard::create();
    // Any key will do, as the key code is not looked at. The callback captures nothing, so it does
    // not depend on this layer.
    keys->onKeyReleased = [](eng::KeyCode, eng::Event*) { goToMainMenu(); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void PendingScreen::menuCallback(eng::Object* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    // Only a node with the BACK item's tag leaves the screen; a null sender is ignored.
    if (!node || node->getTag() != kTagBack) return;
    SingletonState::getInstance()->playEffect("click.mp3");
    goToMainMenu();
}
