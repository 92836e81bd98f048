#include "game/screens/ShopScene.h"

#include "engine/scene/Scene.h"

ShopScene* ShopScene::create() {
    return eng::makeObject<ShopScene>([](ShopScene* s) { return s->init(); });
}

eng::Scene* ShopScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (scene)
        if (ShopScene* shop = create()) scene->addChild(shop);
    return scene;
}

ShopScene::ShopScene() = default;
ShopScene::~ShopScene() = default;
bool ShopScene::init() { return BaseLayer::init(); }
