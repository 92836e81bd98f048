#include "game/menus/SettingScene.h"

#include "game/core/SingletonState.h"
#include "game/menus/PendingScreen.h"

eng::Scene* SettingScene::createScene() {
    return PendingScreen::createScene(SingletonState::getInstance()->isCN() ? "设置" : "SETTINGS");
}
