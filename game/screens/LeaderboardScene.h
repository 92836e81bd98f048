#pragma once
// The leaderboard screen: a title, a back button and one of two pages at a
// time, the mode page and the ranking page of one board. Opened from the
// main menu as a scene of its own (mode page first; back from the mode page
// returns to the main menu), or by the result screen as an overlay on one
// board (one back closes it). The boards' data would come from an outside
// leaderboard service into the bridge's maps; this build does not reach one,
// so the pages show their placeholders. While open the screen is the
// bridge's open-leaderboard screen. Swallows every touch below it.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/events/KeyCode.h"
#include "engine/scene/Layer.h"

namespace eng {
class Event;
class Label;
class Object;
class Scene;
class Touch;
}
class LeaderboardPage;
class RankPage;

class LeaderboardScene : public eng::Layer {
public:
    static eng::Scene* createScene();
    static LeaderboardScene* create();
    // Installs the result screen's way to open the overlay.
    static void installHooks();
    ~LeaderboardScene() override;
    bool init() override;

    void initMenu();
    void showLeaderboard(int modeId, int difficulty);
    void menuCallback(eng::Object* sender);
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return true; }
    void gameCenterCallback(eng::Object* sender);

    void setTitle(const std::string& title);
    eng::Label* getTitleLabel() const { return m_titleLabel; }
    LeaderboardPage* getModePage() const { return m_modePage; }
    RankPage* getRankPage() const { return m_rankPage; }
    bool isOverlay() const { return m_isOverlay; }

private:
    eng::Label* m_titleLabel = nullptr;     // child
    LeaderboardPage* m_modePage = nullptr;  // child
    RankPage* m_rankPage = nullptr;         // child
    bool m_isOverlay = false;
    eng::Size m_winSize;
};
