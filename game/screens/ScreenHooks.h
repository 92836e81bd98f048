#pragma once
// Screens that the result screen and the reward pop-ups open but that are
// built elsewhere (the main menu, the leaderboard, the achievement board, the
// cross-promotion). Their owners install these once at start-up; until then
// each call-through logs that the screen is missing and carries on without
// it. Engine thread only.
#include <functional>

#include "engine/base/Geometry.h"
#include "game/screens/AchievementInfo.h"
#include "game/screens/PromoApp.h"

namespace eng {
class Node;
class Scene;
}

struct ScreenHooks {
    // A new main menu scene (HelloWorld::createScene).
    std::function<eng::Scene*()> createMainMenuScene;
    // When `node` is the main menu, sets its touch gate and answers true.
    std::function<bool(eng::Node* node, bool enabled)> setMainMenuTouchGate;
    // A leaderboard layer opened on the board of a mode and difficulty.
    std::function<eng::Node*()> createLeaderboardLayer;
    std::function<void(eng::Node* layer, int modeId, int difficulty)> showLeaderboard;
    // A new achievement board (its list page).
    std::function<eng::Node*()> createAchievementBoard;
    // A new achievement board titled for the detail page and showing one entry
    // (the unlock pop-up).
    std::function<eng::Node*(const AchmtInfo& entry)> createAchievementDetail;
    // Cross-promotion: the next promoted app with a cached picture (advances
    // the rotation), its single-app pop-up, and the more-games entrance.
    std::function<bool(PromoApp& out)> nextPromoApp;
    std::function<eng::Node*(const PromoApp& app)> createPromoPopup;
    std::function<void(eng::Node* parent, const eng::Vec2& pos)> showTovakGameList;

    static ScreenHooks& get();

    static eng::Scene* callCreateMainMenuScene();
    static bool callSetMainMenuTouchGate(eng::Node* node, bool enabled);
    static eng::Node* callCreateLeaderboard(int modeId, int difficulty);
    static eng::Node* callCreateAchievementBoard();
    static eng::Node* callCreateAchievementDetail(const AchmtInfo& entry);
    static bool callNextPromoApp(PromoApp& out);
    static eng::Node* callCreatePromoPopup(const PromoApp& app);
    static void callShowTovakGameList(eng::Node* parent, const eng::Vec2& pos);
};
