#pragma once
// Static answers about the fourteen modes that many screens ask: which scene
// a mode runs in, the piano variants, titles and icons, the names of stored
// keys (best scores, hidden levels, shared modes), hidden-level thresholds,
// score kinds and texts, the share texts and the share-a-mode prompt; and
// the heroes, colour themes and holiday decoration. No state of its own: it
// reads the current mode and difficulty from SingletonState and remembers
// through the key-value store.
#include <functional>
#include <string>
#include <vector>

#include "game/core/ModeDef.h"
#include "game/core/tagColorSt.h"
#include "game/core/tagHeroSt.h"

namespace eng {
class Node;
class Scene;
}

// Parameters a mode's scene is built with, worked out from the current
// difficulty by the scene factory.
struct ModeSceneArgs {
    int modeId = 0;
    int difficulty = 0;
    int target = 0;        // 2048: the tile to reach
    float seconds = 0.f;   // Stack: slide time; Jump: turn time
    int jumpers = 0;       // Jump
    ModeDef piano;         // piano tiles (the factory wraps the layer in a new scene)
};

class GameModeConfig;

// Registers a mode's scene builder from the mode's own file:
//   static ModeSceneRegistrar kRegistrar(100012, [](const ModeSceneArgs& a) {
//       return StackModeScene::createScene(a.seconds); });
struct ModeSceneRegistrar {
    ModeSceneRegistrar(int modeId, std::function<eng::Scene*(const ModeSceneArgs&)> factory);
};

class GameModeConfig {
public:
    using SceneFactory = std::function<eng::Scene*(const ModeSceneArgs& args)>;

    // Scene factory. Each mode registers its builder once (before the first
    // run starts); a mode without one answers null and callers stay put.
    static void registerModeScene(int modeId, SceneFactory factory);
    static bool hasModeScene(int modeId);
    // The builder registered for a mode (empty when none).
    static SceneFactory modeSceneFactory(int modeId);
    static eng::Scene* getCurModeScene(int unused = 0);
    // A new scene holding `layer` (null when the layer is null), for modes
    // whose factory builds a layer, such as the piano tiles.
    static eng::Scene* sceneHolding(eng::Node* layer);
    // A mode's createScene() with its layer just built: a new scene holding
    // it. A layer that could not be built gives one log line naming `what`
    // and then null (sceneHoldingMode) or a scene without it (sceneAroundMode).
    static eng::Scene* sceneHoldingMode(eng::Node* layer, const char* what);
    static eng::Scene* sceneAroundMode(eng::Node* layer, const char* what);
    // The arguments the factory would pass for mode/difficulty; false when
    // the pair builds no scene.
    static bool getModeSceneArgs(int modeId, int difficulty, ModeSceneArgs& args);

    // Piano tiles.
    static ModeDef getPianoMode(int option);
    static ModeDef getPianoModeFor(int difficulty, int option);
    static std::vector<std::string> getGangQinModesMode(int difficulty);

    // Titles and icons.
    static std::string getGameModeTitle(int modeId);
    static std::string getGameHardChooseTitle(int modeId, int difficulty);
    static std::string getGameModeIcon(int modeId);
    static std::string getGameDiffictIcon(int difficulty);

    // Hidden level and stored keys.
    static bool isUnlockHiddenMode(int modeId);
    static bool isHaveDEVILMode(int modeId);
    static std::string getBestScoreKey(int modeId, int difficulty, bool unused = false);
    static float getUnlockHideModeNeedSeconds(int modeId);
    static std::string getHideModeKey(int modeId);
    // Writers that never touch the store under an empty key.
    static float getBestScore(int modeId, int difficulty);
    static bool setBestScore(int modeId, int difficulty, float score);
    static bool setHiddenModeUnlocked(int modeId);

    static bool isMixSupport();
    static bool isASupported(int modeId);

    // Score kinds and texts (current mode and difficulty).
    static bool isIntScore();
    static float getUploadScore(float score);
    static std::string getSocreTextFormat(float score, bool best);
    static std::string getUnlockHideModeText(float needed);
    static std::string getMoyuLockUITitle();

    // Sharing.
    static std::string getGameOverShareText(int modeId, float score, const std::string& playerName);
    static std::string getShareModeText(int modeId);
    static std::string getVersionNumberText();
    static bool checkShareGameMode(int modeId);
    static void setToShareModeSuccess(int modeId);

    // Heroes.
    static std::vector<tagHeroSt> getHeroList();
    static void unlockHeroByIndex(int heroId);
    static bool isHaveStr(const std::string& list, const std::string& separator, const std::string& item);
    static bool isCanRateGetHero(int heroId);

    // Colour themes; an index outside the table gives theme 0.
    static std::vector<tagColorSt> getColorsList();
    static tagColorSt getColorByIndex(int index);
    static std::string getUrlByColorID(const std::string& storeId);
    static void checkInstallApps() {}

    // Holiday decoration (22 Dec to 31 Dec and 1 Jan to 23 Feb, whole days).
    static bool isHolidayTime();
    static void addHolidayScene(eng::Node* layer, bool withoutSnow);
    // How far the decoration's garland reaches down from the top edge while
    // it is up (0 outside the holidays): what the counters at the top keep clear.
    static float holidayTopBand();
};
