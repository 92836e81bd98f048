#pragma once
// The classic lane runner (mode 100001): n stacked lanes (n = the
// difficulty), a row of heroes standing on each lane's line, blocks of
// random size coming along every lane; tapping a lane makes its row jump,
// front hero first. A hero touching a block crashes, and the run frame makes
// an offer or ends the run. The score is the time survived. A stored switch
// turns the run around (heroes on the right, blocks from the left).
// Everything moves by fixed steps per frame; only the score clock uses the
// frame time. The same class plays the online classic match (mode 0): the
// lanes are split between the two players, only player one's scene invents
// blocks (mirrored into the other half), and everything from the other
// device arrives as notifications of the match service; the first ending
// lays the match result. The lane geometry, spawner, probes, motion and
// pictures live in helpers the sibling lane modes share.
#include <array>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/run/LaneModeScene.h"
#include "game/run/LaneSpawner.h"

class GameScene : public LaneModeScene {
public:
    static constexpr int kModeId = 100001;
    static constexpr int kOnlineMode = 0;

    static eng::Scene* createScene();
    static GameScene* create();

    GameScene();

    void initData() override;
    void updateGame(float dt);
    void checkAndAddObjects();
    void checkAndAddObjectsByRevise();
    eng::Scale9Sprite* addBlock(float x, float y, int lane);
    eng::Scale9Sprite* addNewBlockBody(const eng::Vec2& position = eng::Vec2(), bool flag = false, float a = 0.f,
                                       float b = 0.f);
    bool movingObjects();
    void checkHit() override;
    void checkConis() override;
    void addCoins(const eng::Vec2& position);
    bool touchInHeroIndex(int lane);
    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void updateHeroBlinkAction() override;
    void tobackground(eng::Object* sender) override;

    // The online match's receivers.
    void MatchStarted(eng::Object* payload) override;
    void MatchAddBlock(eng::Object* payload) override;
    void MatchJumpPlay(eng::Object* payload) override;
    void MatchGameOver(eng::Object* payload) override;
    void MatchMessage(eng::Object* payload) override;

    // The run's state, in declaration order (the lane modes' common state
    // is in LaneModeScene).
    bool m_isReverseRun = false;
    std::array<eng::Size, kMaxLanes> m_heroSizes{};
    double m_useTime = 0.0;
    LaneRows m_heroRows;
    std::array<std::vector<eng::Ref<eng::Scale9Sprite>>, kMaxLanes> m_blockRows;

    const LaneSpawner& spawner() const { return m_spawner; }
    // The 0-based hero whose rules apply in a lane: the lane's hero of the
    // mixed line-up, or the chosen hero.
    int laneHero(int lane) const { return m_laneHero[static_cast<size_t>(lane)]; }
    // Online: the scene was built for a match. Half the lanes (n / 2,
    // rounded down) are the local player's: the lower ones on player one's
    // device, the upper ones otherwise.
    bool isOnline() const { return m_isOnline; }
    int halfLanes() const { return m_laneCount / 2; }
    bool isLocalLane(int lane) const;

private:
    void chooseHeroes();
    void buildLane(int lane, int rowLength);
    void crash(eng::Sprite* hero);
    void spawnBlock(int lane, float x);
    int rowLength() const;

    bool m_isOnline = false;
    LaneSpawner m_spawner;
    std::array<int, kMaxLanes> m_laneHero{};
    eng::Size m_blockMin, m_blockMax;   // from the reference hero frame
};
