/*
 * Holds one process-wide set of call-backs and guards each call through it. The static functions
 * test for an installed hook first, since calling an empty std::function throws, and turn its
 * absence into a warning and a false or null result.
 */
#include "game/core/CoreHooks.h"

#include "engine/base/Log.h"

CoreHooks& CoreHooks::get() {
    static CoreHooks hooks;
    return hooks;
}

bool CoreHooks::callShowReward(eng::Node* parent, int z, int amount, int kind) {
    // A null parent is turned away without a log entry, before the hook is looked at.
    if (!parent) return false;
    if (!get().showReward) {
        eng::logWarning("no reward pop-up is installed; reward %d of kind %d not shown", amount, kind);
        return false;
    }
    get().showReward(parent, z, amount, kind);
    return true;
}

bool CoreHooks::callShowMessageView(eng::Node* parent, int z, const std::string& text, int modeId, int kind) {
    if (!parent) return false;
    if (!get().showMessageView) {
        eng::logWarning("no notice pop-up is installed; notice of kind %d not shown", kind);
        return false;
    }
    get().showMessageView(parent, z, text, modeId, kind);
    return true;
}

eng::Scene* CoreHooks::callCreateLoadingScene() {
    if (!get().createLoadingScene) {
        eng::logWarning("no loading scene is installed; the splash stays");
        return nullptr;
    }
    // The hook itself may return null, so callers must test the result even when one is installed.
    eng::Scene* scene = get().createLoadingScene();
    if (!scene) eng::logWarning("the loading scene could not be built; the splash stays");
    return scene;
}
