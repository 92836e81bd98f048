/*
 * Lets the screens reach other parts of the game through replaceable function slots instead of
 * direct calls. Each wrapper tests its slot first and returns null or false, or does nothing, when
 * it is empty, so callers must be ready for that result. Most creating wrappers also log a
 * warning.
 */
#include "game/screens/ScreenHooks.h"

#include "engine/base/Log.h"

ScreenHooks& ScreenHooks::get() {
    // Built on the first call, so slots can be filled even while other static objects are still
    // being set up.
    static ScreenHooks hooks;
    return hooks;
}

eng::Scene* ScreenHooks::callCreateMainMenuScene() {
    if (!get().createMainMenuScene) {
        eng::logWarning("no main menu is installed; the screen stays");
        return nullptr;
    }
    eng::Scene* scene = get().createMainMenuScene();
    // An installed slot may still fail, and the caller gets null in both cases.
    if (!scene) eng::logWarning("the main menu could not be built; the screen stays");
    return scene;
}

bool ScreenHooks::callSetMainMenuTouchGate(eng::Node* node, bool enabled) {
    if (!node || !get().setMainMenuTouchGate) return false;
    return get().setMainMenuTouchGate(node, enabled);
}

eng::Node* ScreenHooks::callCreateLeaderboard(int modeId, int difficulty) {
    if (!get().createLeaderboardLayer) {
        eng::logWarning("no leaderboard screen is installed; nothing opens");
        return nullptr;
    }
    eng::Node* layer = get().createLeaderboardLayer();
    // The layer gets its mode and difficulty before the caller receives it. Without a
    // showLeaderboard slot it is returned unfilled.
    if (layer && get().showLeaderboard) get().showLeaderboard(layer, modeId, difficulty);
    return layer;
}

eng::Node* ScreenHooks::callCreateAchievementBoard() {
    if (!get().createAchievementBoard) {
        eng::logWarning("no achievement board is installed; nothing opens");
        return nullptr;
    }
    return get().createAchievementBoard();
}

eng::Node* ScreenHooks::callCreateAchievementDetail(const AchmtInfo& entry) {
    if (!get().createAchievementDetail) {
        eng::logWarning("no achievement board is installed; the unlock of %s is not shown", entry.id.c_str());
        return nullptr;
    }
    return get().createAchievementDetail(entry);
}

bool ScreenHooks::callNextPromoApp(PromoApp& out) {
    // On this path out is left untouched, so read it only after a true result.
    if (!get().nextPromoApp) return false;
    return get().nextPromoApp(out);
}

eng::Node* ScreenHooks::callCreatePromoPopup(const PromoApp& app) {
    if (!get().createPromoPopup) {
        eng::logWarning("no cross-promotion pop-up is installed; nothing opens");
        return nullptr;
    }
    return get().createPromoPopup(app);
}

void ScreenHooks::callShowTovakGameList(eng::Node* parent, const eng::Vec2& pos) {
    if (parent && get().showTovakGameList) get().showTovakGameList(parent, pos);
}
