#pragma once
// The leaderboard screens. The boards' data would come from an outside
// leaderboard service that this build does not reach; the main menu opens
// a titled screen with a BACK to the main menu.
namespace eng {
class Scene;
}

class LeaderboardScene {
public:
    static eng::Scene* createScene();
};
