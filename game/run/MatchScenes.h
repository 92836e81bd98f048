#pragma once
// Which scene plays an online match: the lobby and the match result start
// the match of the current mode through here (0 the classic match, 100 the
// Survive match). Each match scene registers its builder from its own file:
//   static MatchSceneRegistrar kOnline(0, [] { return GameScene::createScene(); });
// The menus' scene factory knows only the offline modes.
#include <functional>

namespace eng {
class Scene;
}

class MatchScenes {
public:
    static constexpr int kClassicMatch = 0;
    static constexpr int kSurviveMatch = 100;

    using Builder = std::function<eng::Scene*()>;

    static void registerScene(int modeId, Builder builder);
    static bool hasScene(int modeId);
    // A new match scene for the mode; null (logged) for a mode without an
    // online match, or when the scene could not be built.
    static eng::Scene* createScene(int modeId);
    // Replaces the running scene with a new match of the mode; false (and
    // nothing replaced) when there is none.
    static bool startMatch(int modeId);
};

struct MatchSceneRegistrar {
    MatchSceneRegistrar(int modeId, MatchScenes::Builder builder);
};
