#include "game/menus/ColorScene.h"

#include "game/core/SingletonState.h"
#include "game/menus/PendingScreen.h"

eng::Scene* ColorScene::createScene() {
    return PendingScreen::createScene(SingletonState::getInstance()->isCN() ? "颜色" : "COLORS");
}
