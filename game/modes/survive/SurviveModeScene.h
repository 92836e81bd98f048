#pragma once
// The Survive mode (100002): one hero on a lane drawn for each run, blocks
// coming along every lane, some of them walls that fill a lane. Tapping the
// hero's own lane band makes it jump; tapping another lane's band moves it
// there. A hero touching a block crashes and the run frame makes an offer or
// ends the run. The score is the time survived. The first two runs open with
// a tutorial (jump, move up or down, move back) before anything moves.
//
// The same class plays the online Survive match (mode 100): two heroes on the
// middle lanes, one per player, each carrying a HeroMode that says whose it
// is; only local heroes take taps and hits, only player one makes blocks.
// The match waits for its 3-2-1-GO countdown and starts with the service's
// start signal; the opponent's blocks, jumps and lane changes, its game over
// and a disconnection arrive as notifications, and the first ending lays the
// match result.
#include <array>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/run/LaneModeScene.h"
#include "game/run/LaneSpawner.h"

class HeroMode;

class SurviveModeScene : public LaneModeScene {
public:
    static constexpr int kModeId = 100002;
    static constexpr int kOnlineModeId = 100;
    static constexpr int kTagHelp = 102;
    static constexpr int kTagHelpText = 103;
    static constexpr int kZHero = 1;
    // Runs with the tutorial: the stored count of tutorials shown stays below this.
    static constexpr int kTutorialRuns = 2;

    static eng::Scene* createScene();
    static SurviveModeScene* create();

    SurviveModeScene();

    void initData() override;
    void updateGame(float dt);
    void checkAndAddObjects();
    eng::Scale9Sprite* addBlock(float x, float y, int lane);
    // A block of random size for a lane line at `position`; with seven
    // chances in ten it becomes a wall filling the lane, unless that would
    // close the last free lane near its x.
    eng::Scale9Sprite* addNewBlockBody(const eng::Vec2& position);
    bool movingObjects();
    void addCoins(const eng::Vec2& position);
    void checkHit() override;
    void checkConis() override;
    bool touchInHeroIndex(eng::Sprite* hero, int lane);
    void JumpToUpAndDown(eng::Sprite* hero, int lane, bool down);
    void showHelp();
    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    void updateHeroBlinkAction() override;
    void tobackground(eng::Object* sender) override;

    // The online match's receivers. A message for a lane outside the field
    // is ignored (logged).
    void MatchStarted(eng::Object* payload) override;
    void MatchAddBlock(eng::Object* payload) override;
    void MatchJumpPlay(eng::Object* payload) override;
    void MatchJumpPlayToLine(eng::Object* payload);
    void MatchGameOver(eng::Object* payload) override;
    void MatchMessage(eng::Object* payload) override;

    // ---- Shared with the online match ----
    bool isOnline() const { return m_isOnline; }
    // Puts a hero of `heroIndex` (0-based) on `lane`, 85 points in from the
    // left, and files it in m_heroes; null when its picture is missing.
    eng::Sprite* addHero(int lane, int heroIndex, bool isLocal);
    static HeroMode* heroMode(const eng::Node* hero);
    // Blocks taller than 0.9 of a lane, within 0.3 W of x and not level
    // with y (more than 20 apart), over all lanes.
    int countTallBlocksNear(float x, float y) const;
    // 0.8 s after a crash: the offer rule with the time survived; online the
    // match ends (the local player lost) unless it has already.
    void endOfLife();
    float blockGap(int lane) const { return m_spawner.gap(lane); }
    bool isRunning() const;

    // The run's state, in declaration order (the lane modes' common state
    // is in LaneModeScene).
    int m_helpStep = -1;
    int m_helpLane = 0;
    std::array<eng::Size, kMaxLanes> m_heroSizes{};
    double m_useTime = 0.0;
    std::vector<eng::Ref<eng::Sprite>> m_heroes;
    std::array<std::vector<eng::Ref<eng::Scale9Sprite>>, kMaxLanes> m_blockRows;

private:
    void startRun();
    void crash(eng::Sprite* hero);
    bool takesInput(const eng::Sprite* hero) const;
    std::vector<eng::Sprite*> remoteHeroes() const;
    void settle(eng::Sprite* hero);
    void addOnlineHeroes();
    // The tutorial: a step's goal was reached (each is handled once).
    void helpJumped();
    void helpMoved(int lane);
    eng::Label* helpText() const;
    void setHelpText(const char* key);

    LaneSpawner m_spawner;
    bool m_isOnline = false;
    bool m_isHelpStepDone = false;
    eng::Size m_reference;
    eng::Size m_blockMin, m_blockMax;
};
