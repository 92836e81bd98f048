/*
 * Keeps a table from mode number to scene builder, filled by registrars and read when a match
 * starts.
 */
#include "game/run/MatchScenes.h"

#include <map>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

std::map<int, MatchScenes::Builder>& builders() {
    // A local static is created at first use, so registrars running during static initialisation
    // find the table ready in whatever order they run.
    static std::map<int, MatchScenes::Builder> table;
    return table;
}

} // namespace

void MatchScenes::registerScene(int modeId, Builder builder) { builders()[modeId] = std::move(builder); }

bool MatchScenes::hasScene(int modeId) {
    // An empty builder can be registered, so finding the entry is not enough.
    auto it = builders().find(modeId);
    return it != builders().end() && it->second;
}

eng::Scene* MatchScenes::createScene(int modeId) {
    if (modeId != kClassicMatch && modeId != kSurviveMatch) return nullptr;
    auto it = builders().find(modeId);
    if (it == builders().end() || !it->second) {
        eng::logWarning("the online match of mode %d is not part of this build", modeId);
        return nullptr;
    }
    eng::Scene* scene = it->second();
    if (!scene) eng::logError("the online match of mode %d could not be built", modeId);
    return scene;
}

bool MatchScenes::startMatch(int modeId) {
    // The new scene is built before the running one is touched.
    eng::Scene* scene = createScene(modeId);
    if (!scene) return false;
    eng::Director::getInstance()->replaceScene(scene);
    return true;
}

MatchSceneRegistrar::MatchSceneRegistrar(int modeId, MatchScenes::Builder builder) {
    MatchScenes::registerScene(modeId, std::move(builder));
}
