#include "game/screens/LeaderboardScene.h"

#include "game/core/SingletonState.h"
#include "game/menus/PendingScreen.h"

eng::Scene* LeaderboardScene::createScene() {
    return PendingScreen::createScene(SingletonState::getInstance()->isCN() ? "排行榜" : "LEADERBOARDS");
}
