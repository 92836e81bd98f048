/*
 * Shows the splash picture, waits, and swaps in the loading scene. createScene wraps the layer,
 * init places the picture and starts a delay action, and that action ends in showLoadingScene,
 * which gets the next scene from CoreHooks.
 */
#include "game/core/LuanchScene.h"

#include <algorithm>

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/core/CoreHooks.h"

eng::Scene* LuanchScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    if (LuanchScene* layer = create()) scene->addChild(layer);
    return scene;
}

LuanchScene* LuanchScene::create() { return eng::makeInitialised<LuanchScene>(); }

bool LuanchScene::init() {
    if (!eng::Layer::init()) return false;
    m_visibleSize = eng::Director::getInstance()->getVisibleSize();

    // The delay runs on the picture, or on the layer itself when there is none, so the loading
    // scene follows in both cases.
    eng::Node* timer = this;
    if (eng::Sprite* splash = eng::Sprite::create("TovakGame/splashscreen.png")) {
        splash->setPosition(m_visibleSize.width / 2.f, m_visibleSize.height / 2.f);
        addChild(splash, 100);
        const eng::Size& picture = splash->getContentSize();
        // The larger ratio covers the screen and crops the rest: 640 x 960 on 680 x 1136 gives
        // 1.0625 and 1.183, so 1.183 is used.
        if (picture.width > 0.f && picture.height > 0.f)
            splash->setScale(std::max(m_visibleSize.width / picture.width, m_visibleSize.height / picture.height));
        timer = splash;
    } else {
        eng::logWarning("splash picture TovakGame/splashscreen.png is missing; the splash stays empty");
    }
    timer->runAction(eng::Sequence::create(eng::DelayTime::create(kShowSeconds),
                                           eng::CallFunc::create([this] { showLoadingScene(); })));
    return true;
}

void LuanchScene::showLoadingScene() {
    eng::Scene* next = CoreHooks::callCreateLoadingScene();
    if (!next) return;   // logged by the hook; the splash stays
    eng::Director::getInstance()->replaceScene(next);
}
