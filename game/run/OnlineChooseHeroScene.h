#pragma once
// The lobby of an online match (mode 0, the classic match, or 100, the
// Survive match): the hero picker, the local hero and the opponent's side by
// side with their names under a "VS", and BACK, START and INVITE. START
// shows the "Finding players" band; the match service answers with messages
// that change the band's text, with new names, and finally with the
// notification that starts the match scene. Built fresh each time; left by a
// scene change.
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class Menu;
class Node;
class Object;
class Scale9Sprite;
class Scene;
}
class LoadingLayer;

class OnlineChooseHeroScene : public eng::Layer {
public:
    enum Tag {
        kTagBack = 0, kTagStart = 1, kTagInvite = 2,
        kTagLocalHero = 101, kTagRivalHero = 102,
        kTagFourLanes = 103, kTagSixLanes = 104,
    };
    static constexpr int kZBand = 10;
    static constexpr int kZMenu = 2;

    static eng::Scene* createScene();
    static OnlineChooseHeroScene* create();

    OnlineChooseHeroScene();
    ~OnlineChooseHeroScene() override;
    bool init() override;

    void initData();
    void matchHerosChange(eng::Object* sender);
    void MatchStarted(eng::Object* payload);
    void MatchMessage(eng::Object* payload);
    void menuCallback(eng::Object* sender);
    void MatchTEST() {}

    // The waiting band, when it is up.
    LoadingLayer* band() const;

    eng::Size m_visibleSize;
    eng::Scale9Sprite* m_lineSprite = nullptr;   // child of this layer
    // The lane count of the match: tapped here, remembered under
    // "MATCH_GAME_MODE_CHOOSED", four until the player picks six.
    eng::Node* m_fourLaneButton = nullptr;       // in the button menu
    eng::Node* m_sixLaneButton = nullptr;        // in the button menu
    static constexpr int kDefaultLanes = 4;

private:
    void addLaneButtons(eng::Menu* menu);
    void chooseLanes(int lanes, bool byPlayer);
    bool m_isStartingMatch = false;
};
