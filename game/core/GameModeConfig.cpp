/*
 * Answers questions about a mode from constant tables, the current mode and difficulty held by
 * SingletonState, and flags and scores in the key-value store. Most per-difficulty tables hold
 * five entries for difficulties 2 to 6, so a lookup first checks the range and then uses
 * difficulty minus 2 as its index. Scene building takes two steps: each mode registers a factory
 * under its id, and later the arguments for the current mode and difficulty are worked out and
 * handed to that factory. Score texts, upload values and unlock hints depend on whether the
 * current mode counts points or seconds, so the singleton must hold the right mode and difficulty
 * before they are asked for.
 */
#include "game/core/GameModeConfig.h"

#include <cmath>
#include <map>

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/CfgMgr.h"
#include "game/core/CoreHooks.h"
#include "game/core/GameKeys.h"
#include "game/core/SingletonState.h"
#include "game/core/TextFormat.h"
#include "game/platform/Platform.h"

namespace {

constexpr int kFirstMode = 100001;
constexpr int kPianoMode = 100010;

// One mode's fixed traits, found by id through modeRow. The rows of kModes are filled by position,
// so a member added or moved here must be moved in every row too.
struct ModeRow {
    int id;
    float hiddenThreshold;   // seconds or points, as the mode scores
    bool hasDevil;           // a difficulty 6
    bool hiddenAlwaysOpen;
    bool intScore;           // scores points (piano: not at difficulty 2)
    bool mixSupport;         // mixed hero line-up
    bool aSupported;         // raised "A" level in the hero chooser
};

constexpr ModeRow kModes[] = {
    // id      threshold devil  open   points mix    A
    {100001, 360.f,  true,  false, false, true,  true},    // classic
    {100002, 260.f,  true,  false, false, false, false},   // Survive
    {100003, 180.f,  true,  false, true,  true,  true},    // Escape
    {100004, 120.f,  true,  false, true,  false, false},   // BaoZou
    {100005, 260.f,  true,  false, false, false, false},   // ChuanYue
    {100006, 180.f,  true,  false, false, true,  false},   // Loop
    {100007, 100.f,  false, false, true,  true,  false},   // AA
    {100008, 100.f,  true,  true,  false, false, false},   // Shuttle
    {100009, 260.f,  false, false, false, false, false},   // Intersect
    {100010, 0.f,    true,  true,  true,  false, false},   // piano tiles
    {100011, 8292.f, true,  true,  true,  false, false},   // 2048
    {100012, 100.f,  false, false, true,  false, false},   // Stack
    {100013, 360.f,  false, false, true,  false, false},   // Jump
    {100014, 360.f,  true,  false, true,  false, false},   // Lumberjack
};

// Gives null for an id that is not in kModes, so callers test the result before reading it. The
// pointer refers to the constant table and stays valid for the whole run.
const ModeRow* modeRow(int id) {
    for (const ModeRow& row : kModes)
        if (row.id == id) return &row;
    return nullptr;
}

// Per-difficulty parameters (difficulty 2 to 6).
constexpr int k2048Targets[5] = {1024, 2048, 4096, 8192, 16384};
constexpr float kStackSeconds[5] = {1.8f, 1.5f, 1.2f, 0.9f, 0.6f};
struct JumpRow {
    int jumpers;
    float seconds;
};
// The time shrinks from 1.0 to 0.6 over difficulties 2 to 4, then starts again at 1.0 with two
// jumpers at difficulty 5.
constexpr JumpRow kJumpRows[5] = {{1, 1.0f}, {1, 0.8f}, {1, 0.6f}, {2, 1.0f}, {2, 0.8f}};

// Best-score keys of the modes that name them (difficulty 2 to 6).
constexpr const char* kBestKeysChuanYue[5] = {"YueYu_EasyScore", "YueYu_NormalScore", "YueYu_HardScore",
                                              "YueYu_HardHardScore", "YueYu_DevilModeScore"};
// These strings are the names under which scores are already stored; changing one would make the
// saved score unreachable.
constexpr const char* kBestKeysLoop[5] = {"BAO_TIAO_EasyScore", "BAO_TIAO_NormalScore", "BAO_TIAO_HardScore",
                                          "BAO_TIAO_HardHardScore", "BAO_TIAO_DevilModeScore"};

// Hidden-level keys of the first six modes.
constexpr const char* kHiddenKeys[6] = {"123UnlockHiddenModeALL2133", "Unlock_Survive_HiddenMode",
                                        "Unlock_Escape_HiddenMode",   "Unlock_BaoZou_HiddenMode",
                                        "Unlock_YueYu_HiddenMode",    "Unlock_BaoTiao_HiddenMode"};

// Difficulty titles (difficulty 2 to 6).
constexpr const char* kDifficultyTitleKeys[5] = {"NORMAL", "NIGHTMAR", "HELL", "INFERNO", "DEVIL"};
constexpr const char* k2048Titles[5] = {"1024", "2048", "4096", "8192", "16384"};
constexpr const char* kPianoTitlesEn[5] = {"FINITE", "ARCADE", "TIME", "MOVE", "RELAY"};
constexpr const char* kPianoTitlesCn[5] = {"限步", "街机", "时间", "移动", "接力"};

// Piano variants. ARCADE speeds by option; "inverse" is option 3.
struct ArcadeRow {
    float startSpeed;
    float maxSpeed;
    bool inverse;
};
// Indexed by the option number, so it needs as many rows as the two ARCADE label lists have
// entries. The inverse row uses the same speeds as option 0.
constexpr ArcadeRow kArcadeRows[4] = {{18.f, 20.f, false}, {20.f, 22.f, false}, {22.f, 26.f, false}, {18.f, 20.f, true}};

// The position of a label is the option number that getPianoModeFor turns into parameters, so
// label and formula must agree: option 2 reads "50" plus one step, "75", and gives 25 + 25 * 2 =
// 75. The list lengths also set the highest option accepted.
const std::vector<std::string> kPianoOptionsFinite = {"25", "50", "75", "100", "125"};
const std::vector<std::string> kPianoOptionsArcadeEn = {"normal", "faster", "rapid", "inverse"};
const std::vector<std::string> kPianoOptionsArcadeCn = {"正常", "更快", "急速", "逆行"};
const std::vector<std::string> kPianoOptionsTime = {"15''", "30''", "45''", "60''"};
const std::vector<std::string> kPianoOptionsRelay = {"8''", "10''", "12''", "14''"};

// Guards each index of the form difficulty - 2; outside 2 to 6 that index would leave the
// five-entry tables.
bool inDifficultyRange(int d) { return d >= 2 && d <= 6; }

// A float score as the integer the texts show; never undefined for huge values.
int truncToInt(float v) {
    // Only NaN differs from itself. It would pass both limit checks below, as its comparisons are
    // false, and converting it to int is undefined.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2 to the power 31, so anything from there up becomes
    // the largest int.
    if (v >= 2147483520.f) return 2147483647;
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    if (v <= -2147483648.f) return -2147483647 - 1;
    return static_cast<int>(v);
}

std::string text(const std::string& key) { return CfgMgr::getInstance()->getValue(key); }

SingletonState* state() { return SingletonState::getInstance(); }

std::map<int, GameModeConfig::SceneFactory>& factories() {
    // Being local to the function, the table is built on first use. Registrars that are static
    // objects in other source files can therefore add to it during start-up, whatever order those
    // files are initialised in.
    static std::map<int, GameModeConfig::SceneFactory> table;
    return table;
}

} // namespace

// ---- Scene factory ---------------------------------------------------------------

ModeSceneRegistrar::ModeSceneRegistrar(int modeId, std::function<eng::Scene*(const ModeSceneArgs&)> factory) {
    GameModeConfig::registerModeScene(modeId, std::move(factory));
}

eng::Scene* GameModeConfig::sceneHolding(eng::Node* layer) {
    if (!layer) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    // If the scene could not be created, the layer is left without a parent and null is returned.
    if (scene) scene->addChild(layer);
    return scene;
}

eng::Scene* GameModeConfig::sceneHoldingMode(eng::Node* layer, const char* what) {
    if (!layer) {
        eng::logError("%s could not be built", what);
        return nullptr;
    }
    return sceneHolding(layer);
}

eng::Scene* GameModeConfig::sceneAroundMode(eng::Node* layer, const char* what) {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    // A missing layer is logged but the empty scene is still returned, unlike sceneHoldingMode, so
    // the caller has a scene to show.
    if (layer)
        scene->addChild(layer);
    else
        eng::logError("%s could not be built", what);
    return scene;
}

// Registering an id a second time replaces its earlier factory.
void GameModeConfig::registerModeScene(int modeId, SceneFactory factory) { factories()[modeId] = std::move(factory); }

GameModeConfig::SceneFactory GameModeConfig::modeSceneFactory(int modeId) {
    // Uses find rather than the index operator, which would add an empty entry for each id merely
    // asked about.
    auto it = factories().find(modeId);
    return it == factories().end() ? SceneFactory() : it->second;
}

bool GameModeConfig::hasModeScene(int modeId) {
    auto it = factories().find(modeId);
    // An entry that holds an empty function counts as no scene.
    return it != factories().end() && it->second;
}

bool GameModeConfig::getModeSceneArgs(int modeId, int difficulty, ModeSceneArgs& args) {
    // An unknown mode leaves args untouched. A known mode resets them first, so after a false for
    // a bad difficulty they hold just the mode and difficulty.
    if (!modeRow(modeId)) return false;
    args = ModeSceneArgs();
    args.modeId = modeId;
    args.difficulty = difficulty;
    // May be out of range here; the cases that index a table with it check the difficulty first.
    const int i = difficulty - 2;
    switch (modeId) {
    case kPianoMode: {
        // The chosen option is stored per difficulty, for example under "100010_3" for ARCADE, and
        // is 0 until one has been stored.
        int option = eng::UserDefault::getInstance()->getIntegerForKey(
            eng::formatString(kKeyPianoOptionFormat, kPianoMode, difficulty), 0);
        args.piano = getPianoModeFor(difficulty, option);
        return true;
    }
    case 100011:
        if (!inDifficultyRange(difficulty)) return false;
        args.target = k2048Targets[i];
        return true;
    case 100012:
        if (!inDifficultyRange(difficulty)) return false;
        args.seconds = kStackSeconds[i];
        return true;
    case 100013:
        if (!inDifficultyRange(difficulty)) return false;
        args.jumpers = kJumpRows[i].jumpers;
        args.seconds = kJumpRows[i].seconds;
        return true;
    default:
        return true;   // the mode reads the difficulty itself
    }
}

eng::Scene* GameModeConfig::getCurModeScene(int) {
    SingletonState* s = state();
    ModeSceneArgs args;
    if (!getModeSceneArgs(s->m_curMode, s->m_curDifficulty, args)) return nullptr;
    auto it = factories().find(s->m_curMode);
    // Calling an empty std::function throws, so an empty entry is handled like a missing one: a
    // warning and null.
    if (it == factories().end() || !it->second) {
        eng::logWarning("mode %d has no scene in this build", s->m_curMode);
        return nullptr;
    }
    return it->second(args);
}

// ---- Piano tiles ---------------------------------------------------------------------

ModeDef GameModeConfig::getPianoMode(int option) { return getPianoModeFor(state()->m_curDifficulty, option); }

ModeDef GameModeConfig::getPianoModeFor(int difficulty, int option) {
    ModeDef def;   // MOVE with the usual speeds
    const size_t options = getGangQinModesMode(difficulty).size();
    // A stored option may be negative or beyond the list, and ARCADE uses it as an array index, so
    // it falls back to 0. Difficulties without a list skip this check because their branch below
    // does not read the option.
    if (options > 0 && (option < 0 || static_cast<size_t>(option) >= options)) {
        eng::logWarning("piano option %d of difficulty %d is not in the list; option 0 is used", option, difficulty);
        option = 0;
    }
    switch (difficulty) {
    case 2:
        def.type = kPianoFinite;
        def.count = 25 + 25 * option;
        break;
    case 3:
        def.type = kPianoArcade;
        def.startSpeed = kArcadeRows[option].startSpeed;
        def.maxSpeed = kArcadeRows[option].maxSpeed;
        def.isInverse = kArcadeRows[option].inverse;
        break;
    case 4:
        def.type = kPianoTime;
        // Options 0 to 3 give 15, 30, 45 and 60 seconds.
        def.seconds = 15.f * static_cast<float>(option + 1);
        break;
    case 6:
        def.type = kPianoRelay;
        // Both values grow with the option: option 0 gives a count of 50 and 8 seconds, option 3
        // gives 86 and 14 seconds.
        def.count = 50 + 12 * option;
        def.seconds = 8.f + 2.f * static_cast<float>(option);
        break;
    default:
        break;
    }
    return def;
}

std::vector<std::string> GameModeConfig::getGangQinModesMode(int difficulty) {
    switch (difficulty) {
    case 2: return kPianoOptionsFinite;
    // Only the labels depend on the language; both lists have the same order and length, so a
    // stored option keeps its meaning when the language changes.
    case 3: return state()->isCN() ? kPianoOptionsArcadeCn : kPianoOptionsArcadeEn;
    case 4: return kPianoOptionsTime;
    case 6: return kPianoOptionsRelay;
    default: return {};
    }
}

// ---- Titles and icons -----------------------------------------------------------------

std::string GameModeConfig::getGameModeTitle(int modeId) { return text(eng::formatString("MODE_%d", modeId)); }

std::string GameModeConfig::getGameHardChooseTitle(int modeId, int difficulty) {
    // 7 lies outside the range of the tables, so it has to be answered before the range check,
    // which would give the hero title.
    if (difficulty == 7) return text("ONLINE");
    if (!inDifficultyRange(difficulty)) return text("CHOOSE HERO");
    const int i = difficulty - 2;
    if (modeId == 100011) return k2048Titles[i];
    if (modeId == kPianoMode) return state()->isCN() ? kPianoTitlesCn[i] : kPianoTitlesEn[i];
    // Must come before the general titles, which would name this difficulty DEVIL.
    if (modeId == 100008 && difficulty == 6) return text("2 PLAYER");
    return text(kDifficultyTitleKeys[i]);
}

std::string GameModeConfig::getGameModeIcon(int modeId) { return eng::formatString("mode_%d.png", modeId); }

std::string GameModeConfig::getGameDiffictIcon(int difficulty) {
    const int mode = state()->m_curMode;
    // The lock replaces the icon only at difficulty 6 of a mode whose hidden level is still
    // closed. Modes marked as open in the table, such as 100011, keep their normal icon.
    if (difficulty == 6 && isHaveDEVILMode(mode) && !isUnlockHiddenMode(mode)) return "moyu_lock.png";
    return eng::formatString("difficult_%d.png", difficulty);
}

// ---- Hidden level and stored keys ------------------------------------------------------------

bool GameModeConfig::isUnlockHiddenMode(int modeId) {
    const ModeRow* row = modeRow(modeId);
    // Decided from the table before the store is read, so these modes need no saved flag.
    if (row && row->hiddenAlwaysOpen) return true;
    const std::string key = getHideModeKey(modeId);
    if (key.empty()) return false;
    return eng::UserDefault::getInstance()->getBoolForKey(key, false);
}

bool GameModeConfig::isHaveDEVILMode(int modeId) {
    // Ids below 100007 are answered without the table, and this agrees with the rows of the first
    // six modes.
    if (modeId < 100007) return true;
    const ModeRow* row = modeRow(modeId);
    return row && row->hasDevil;
}

std::string GameModeConfig::getBestScoreKey(int modeId, int difficulty, bool) {
    // The difficulty is not range-checked on this path; it simply becomes part of the name, as in
    // "MODE_100012_HARD_3_SCORE".
    if (modeId >= 100007) return eng::formatString(kKeyBestScoreFormat, modeId, difficulty);
    if (modeId < kFirstMode || !inDifficultyRange(difficulty)) return {};
    const int i = difficulty - 2;
    // The first four modes use consecutive numbers as keys, five per mode. Mode 100001 at
    // difficulty 2 gives "10115", and mode 100003 at difficulty 4 gives 10115 + 10 + 2, so
    // "10127".
    if (modeId <= 100004) return std::to_string(10115 + (modeId - kFirstMode) * 5 + i);
    return modeId == 100005 ? kBestKeysChuanYue[i] : kBestKeysLoop[i];
}

float GameModeConfig::getUnlockHideModeNeedSeconds(int modeId) {
    const ModeRow* row = modeRow(modeId);
    return row ? row->hiddenThreshold : 0.f;
}

std::string GameModeConfig::getHideModeKey(int modeId) {
    if (modeId > 100006) return eng::formatString(kKeyHiddenModeFormat, modeId);
    if (modeId < kFirstMode) return {};
    // The two checks above leave 100001 to 100006, which map to indexes 0 to 5.
    return kHiddenKeys[modeId - kFirstMode];
}

float GameModeConfig::getBestScore(int modeId, int difficulty) {
    const std::string key = getBestScoreKey(modeId, difficulty);
    return key.empty() ? 0.f : eng::UserDefault::getInstance()->getFloatForKey(key, 0.f);
}

bool GameModeConfig::setBestScore(int modeId, int difficulty, float score) {
    const std::string key = getBestScoreKey(modeId, difficulty);
    if (key.empty()) {
        eng::log("mode %d at difficulty %d keeps no best score", modeId, difficulty);
        return false;
    }
    // Overwrites whatever is stored without comparing, so a caller that wants to keep the higher
    // score has to compare with getBestScore first.
    eng::UserDefault::getInstance()->setFloatForKey(key, score);
    return true;
}

bool GameModeConfig::setHiddenModeUnlocked(int modeId) {
    const std::string key = getHideModeKey(modeId);
    if (key.empty()) {
        eng::log("mode %d has no hidden level to unlock", modeId);
        return false;
    }
    eng::UserDefault::getInstance()->setBoolForKey(key, true);
    return true;
}

bool GameModeConfig::isMixSupport() {
    const ModeRow* row = modeRow(state()->m_curMode);
    return row && row->mixSupport;
}

bool GameModeConfig::isASupported(int modeId) {
    const ModeRow* row = modeRow(modeId);
    return row && row->aSupported;
}

// ---- Score kinds and texts ------------------------------------------------------------------

bool GameModeConfig::isIntScore() {
    const ModeRow* row = modeRow(state()->m_curMode);
    if (!row || !row->intScore) return false;
    return !(row->id == kPianoMode && state()->m_curDifficulty == 2);   // FINITE scores seconds
}

// Point scores go up unchanged, while seconds become thousandths: 12.5 is sent as 12500.
float GameModeConfig::getUploadScore(float score) { return isIntScore() ? score : score * 1000.f; }

std::string GameModeConfig::getSocreTextFormat(float score, bool best) {
    // Points are passed as an int and seconds as a double, each with its own text key, so the
    // argument type has to suit the placeholder in that text.
    if (isIntScore()) return TextFormat::format(text(best ? "E BEST SCORE" : "ESCORE"), {truncToInt(score)});
    return TextFormat::format(text(best ? "BEST SCORE" : "SCORE"), {static_cast<double>(score)});
}

std::string GameModeConfig::getUnlockHideModeText(float needed) {
    const int mode = state()->m_curMode;
    const int whole = truncToInt(needed);
    // Tested before the point score check because both modes also score points and would otherwise
    // get the general wording.
    if (mode == 100003 || mode == 100004) return TextFormat::format(text("Escape Unlock needs"), {whole});
    const char* pointsEn = "%d Points To Unlock Devil Mode";
    if (mode == 100007)
        return eng::formatString(state()->isCN() ? "解锁隐藏'魔狱'还需插入%d个火柴人" : pointsEn, whole);
    if (isIntScore()) return eng::formatString(state()->isCN() ? "解锁隐藏'魔狱'还需得分:%d" : pointsEn, whole);
    return TextFormat::format(text("Unlock needs"), {static_cast<double>(needed)});
}

std::string GameModeConfig::getMoyuLockUITitle() {
    return TextFormat::format(text("MoyuLockUITitle"),
                              {truncToInt(getUnlockHideModeNeedSeconds(state()->m_curMode))});
}

// ---- Sharing ------------------------------------------------------------------------------------

std::string GameModeConfig::getGameOverShareText(int modeId, float score, const std::string& playerName) {
    const std::string format = text(eng::formatString("MODE_%d_OVER_SHARE_TEXT", modeId));
    // The argument order differs: score then name for points, name then score for seconds and for
    // piano in every variant. The score kind comes from the current mode, not from modeId, so call
    // this while modeId is still the current mode.
    if (isIntScore() && modeId != kPianoMode) return TextFormat::format(format, {truncToInt(score), playerName});
    return TextFormat::format(format, {playerName, static_cast<double>(score)});
}

std::string GameModeConfig::getShareModeText(int modeId) {
    return TextFormat::format(text(eng::formatString("MODE_%d_SHARE_TEXT", modeId)), {modeId});
}

std::string GameModeConfig::getVersionNumberText() { return Platform::getInstance()->version(); }

bool GameModeConfig::checkShareGameMode(int modeId) {
    const std::string key = eng::formatString(kKeySharedModeFormat, modeId);
    // A mode already shared is not offered again; false then means that no prompt was shown.
    if (eng::UserDefault::getInstance()->getBoolForKey(key, false)) return false;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // The same string serves as the store key and as the key of the prompt's text.
    return CoreHooks::callShowMessageView(scene, 99, text(key), modeId, 3);
}

void GameModeConfig::setToShareModeSuccess(int modeId) {
    // The flag is saved before the scene is looked up, so the share counts even when no scene is
    // running and no reward can be shown.
    eng::UserDefault::getInstance()->setBoolForKey(eng::formatString(kKeySharedModeFormat, modeId), true);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    scene->runAction(eng::Sequence::create(eng::DelayTime::create(0.6f), eng::CallFunc::create([] {
        // Asks for the running scene again when the delay is over, instead of keeping the pointer
        // taken 0.6 seconds earlier.
        CoreHooks::callShowReward(eng::Director::getInstance()->getRunningScene(), 999999, 100, 4);
    })));
}
