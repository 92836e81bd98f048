// Every mode at every difficulty it offers (and every piano variant), played
// on the game's real assets from the hero chooser: a run left alone ends in
// the resurrection offer or the result screen within a bounded time, the
// offer declined reaches the result screen, RETRY builds a fresh run that
// survives seeded random play (pauses resumed, swipes where the mode needs
// them), and BACK from its result screen reaches the main menu; nothing
// logs an error on the way.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/MenuItem.h"
#include "game/core/GameModeConfig.h"
#include "game/modes/piano/PianoTiles.h"
#include "game/run/BaseGameLayer.h"
#include "game/run/GameOverLayer.h"
#include "game/run/GamePause.h"
#include "game/run/ResurrectionUI.h"
#include "game/screens/AchievementBoard.h"
#include "game/screens/AchievementMgr.h"
#include "game/screens/MessageLayer.h"
#include "game/screens/ScreenHooks.h"
#include "tests/game/menus/MenuTestEnv.h"

namespace {

constexpr int kPianoMode = 100010;
constexpr int k2048Mode = 100011;
constexpr int kStackMode = 100012;
constexpr int kJumpMode = 100013;

struct ModeCase {
    int mode;
    int difficulty;
    int option;   // piano variant option, -1 for the other modes
    int index;    // position in the table: picks the hero, line-up and theme
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << "mode " << c.mode << " difficulty " << c.difficulty;
    if (c.option >= 0) *os << " option " << c.option;
}

std::string caseName(const testing::TestParamInfo<ModeCase>& info) {
    const ModeCase& c = info.param;
    std::string name = std::to_string(c.mode) + "_d" + std::to_string(c.difficulty);
    if (c.option >= 0) name += "_o" + std::to_string(c.option);
    return name;
}

// How many options each piano difficulty lists (checked against the config
// by PianoOptionTableMatchesTheConfig): the table is built before any store
// or language exists.
int pianoOptions(int difficulty) {
    switch (difficulty) {
    case 2: return 5;
    case 3:
    case 4:
    case 6: return 4;
    default: return 0;
    }
}

std::vector<ModeCase> allCases() {
    std::vector<ModeCase> cases;
    for (int mode = 100001; mode <= 100014; ++mode) {
        const int last = GameModeConfig::isHaveDEVILMode(mode) ? 6 : 5;
        for (int d = 2; d <= last; ++d) {
            const int options = mode == kPianoMode ? pianoOptions(d) : 0;
            if (options == 0) cases.push_back({mode, d, -1, static_cast<int>(cases.size())});
            for (int o = 0; o < options; ++o) cases.push_back({mode, d, o, static_cast<int>(cases.size())});
        }
    }
    return cases;
}

class AllModesTest : public MenuTestEnv, public testing::WithParamInterface<ModeCase> {
protected:
    static constexpr double kIdleLimit = 120.0;   // seconds a run left alone may last
    static constexpr double kRandomPlay = 8.0;    // seconds of random play after RETRY

    void SetUp() override {
        MenuTestEnv::SetUp();
        ASSERT_NO_FATAL_FAILURE(installGameScreens());
        m_random.seed(static_cast<uint32_t>(GetParam().index) * 7919u + 17u);
    }
    void TearDown() override {
        restoreScreenHooks();
        MenuTestEnv::TearDown();
    }

    // A returning player's store, then the hero chooser for the case: the
    // chooser sets the run state (mode, difficulty, line-up) as it does
    // when a player picks a mode on the main menu.
    void openHeroChooser(const ModeCase& c) {
        store()->setStringForKey(kKeyHeroUnlockedList, ",2,3,4,5,6,7,8,9,10");
        store()->setStringForKey(kKeyColorUnlockedList, "0,1,2,3,4,5,6,7,8,9,10,11,12");
        store()->setIntegerForKey(kKeyColorCurChoosed, c.index % 13);
        store()->setIntegerForKey(kKeySurviveModeHelp, 2);   // the tutorial was seen
        switch (c.index % 3) {
        case 0:
            store()->setIntegerForKey(kKeyUserLikeHero, 0);
            break;
        case 1:
            store()->setBoolForKey(kKeyUserLikeHeroMix, true);
            break;
        default:
            store()->setIntegerForKey(kKeyUserLikeHero, 2 + c.index % 8);
            store()->setIntegerForKey(c.mode == 100003 ? kKeyEscapeRowHeroCount : kKeyClassicRowHeroCount, 2);
            break;
        }
        if (c.difficulty == 6) GameModeConfig::setHiddenModeUnlocked(c.mode);
        if (c.option >= 0) store()->setIntegerForKey(eng::formatString(kKeyPianoOptionFormat, c.mode, c.difficulty), c.option);
        state()->m_curColor = GameModeConfig::getColorByIndex(store()->getIntegerForKey(kKeyColorCurChoosed, 0));
        state()->m_curMode = c.mode;
        state()->m_curDifficulty = c.difficulty;
        m_harness->runScene(ChooseHeroScene::createScene());
        m_harness->frame();
        ASSERT_NE(layerOf<ChooseHeroScene>(), nullptr);
    }

    // START on the hero chooser: the chooser builds the run through the
    // scene factory.
    void pressStart() {
        eng::MenuItem* start = itemUnder(m_harness->runningScene(), ChooseHeroScene::kTagStart);
        ASSERT_NE(start, nullptr);
        tapNode(start);
        m_harness->frame();
        ASSERT_EQ(layerOf<ChooseHeroScene>(), nullptr) << "START built no scene";
    }

    static eng::MenuItem* itemUnder(eng::Node* root, int tag) {
        if (!root) return nullptr;
        if (auto* item = dynamic_cast<eng::MenuItem*>(root); item && item->getTag() == tag) return item;
        for (const eng::Ref<eng::Node>& child : root->getChildren())
            if (eng::MenuItem* item = itemUnder(child.get(), tag)) return item;
        return nullptr;
    }
    static eng::Button* buttonUnder(eng::Node* root, int tag) {
        if (!root) return nullptr;
        if (auto* b = dynamic_cast<eng::Button*>(root); b && b->getTag() == tag) return b;
        for (const eng::Ref<eng::Node>& child : root->getChildren())
            if (eng::Button* b = buttonUnder(child.get(), tag)) return b;
        return nullptr;
    }

    GameOverLayer* resultScreen() const {
        eng::Node* node = m_harness->findByTag(BaseGameLayer::kTagResultScreen);
        return dynamic_cast<GameOverLayer*>(node);
    }
    bool runEnded() const { return resultScreen() || find<ResurrectionUI>(); }

    // Runs frames until the run ends or `seconds` pass; `act` runs every
    // frame first (taps for the modes that wait for the player).
    bool runUntilEnded(double seconds, const std::function<void()>& act = {}) {
        const int frames = eng::test::Harness::framesFor(seconds);
        for (int i = 0; i < frames && !runEnded(); ++i) {
            if (act) act();
            m_harness->frame();
        }
        return runEnded();
    }

    // Declines the offer (when one is up) and waits for the result screen.
    void declineOffer() {
        if (ResurrectionUI* offer = find<ResurrectionUI>()) {
            eng::Button* cancel = buttonUnder(offer, ResurrectionUI::kTagCancel);
            ASSERT_NE(cancel, nullptr);
            m_harness->advance(0.5);   // the dialog's entrance
            tapNode(cancel);
            m_harness->frame();
            EXPECT_EQ(find<ResurrectionUI>(), nullptr) << "the declined offer stays";
        }
        m_harness->advance(0.1);
        ASSERT_NE(resultScreen(), nullptr) << "no result screen after the offer";
    }

    // A run left alone ends; the modes that wait for the player get the
    // least play that lets them end: 2048 swipes until the board is full,
    // Stack and Jump get taps at random moments (the sliding block
    // misses, the jumper meets a shape), piano tiles start on the first target and
    // FINITE, whose rows wait, gets a wrong tile.
    void letTheRunEnd(const ModeCase& c) {
        std::function<void()> act;
        int frame = 0;
        if (c.mode == k2048Mode) {
            act = [this] { swipeRandomly(); };
        } else if (c.mode == kStackMode || c.mode == kJumpMode) {
            // The jumper needs quick taps to climb at all.
            const int spread = c.mode == kJumpMode ? 20 : 100;
            act = [this, &frame, spread] {
                if (--frame > 0) return;
                m_harness->tap(340.f, 500.f);
                frame = 5 + static_cast<int>(m_random() % spread);
            };
        } else if (c.mode == kPianoMode) {
            act = [this, c] { playPianoToTheEnd(c); };
        }
        ASSERT_TRUE(runUntilEnded(kIdleLimit, act)) << "the run did not end within " << kIdleLimit << " s";
        declineOffer();
        closeUnlockPopups();
    }

    void playPianoToTheEnd(const ModeCase& c) {
        PianoTiles* piano = find<PianoTiles>();
        if (!piano || piano->m_ended) return;
        const int wanted = piano->m_started ? (c.difficulty == 2 ? PianoTiles::kBlank : -1) : PianoTiles::kTarget;
        if (wanted < 0) return;
        const TileInfo* next = nullptr;   // the lowest target still to play
        for (const TileInfo& t : piano->m_tiles)
            if (t.kind == PianoTiles::kTarget && (!next || t.row < next->row)) next = &t;
        if (!next) return;
        for (const TileInfo& t : piano->m_tiles)
            if (t.row == next->row && t.kind == wanted) {
                tapNode(t.node);
                return;
            }
    }

    // The achievement unlock pop-ups a result screen may open over itself
    // are closed with their back button, as a player would.
    void closeUnlockPopups() {
        m_harness->advance(0.5);
        for (int i = 0; i < 5; ++i) {
            eng::Node* popup = m_harness->runningScene()->getChildByTag(AchievementMgr::kUnlockPopupTag);
            if (!popup) return;
            eng::MenuItem* back = itemUnder(popup, AchievementBoard::kTagBack);
            ASSERT_NE(back, nullptr);
            tapNode(back);
            m_harness->advance(0.5);
        }
        FAIL() << "the unlock pop-up does not close";
    }

    eng::Vec2 randomPoint() {
        std::uniform_real_distribution<float> x(10.f, 670.f), y(10.f, 1126.f);
        return eng::Vec2(x(m_random), y(m_random));
    }
    void swipeRandomly() {
        const eng::Vec2 from(340.f, 500.f);
        const eng::Vec2 dirs[4] = {{1.f, 0.f}, {-1.f, 0.f}, {0.f, 1.f}, {0.f, -1.f}};
        const eng::Vec2 to = from + dirs[m_random() % 4] * 200.f;
        m_harness->drag(from.x, from.y, to.x, to.y, 0.1);
        m_harness->advance(0.2);   // the tiles slide
    }

    // Random taps (and swipes where the mode needs them) until the run
    // ends or `seconds` pass; a pause menu the taps open is continued.
    void playRandomly(const ModeCase& c, double seconds) {
        const int frames = eng::test::Harness::framesFor(seconds);
        for (int f = 0; f < frames && !runEnded();) {
            if (GamePause* pause = find<GamePause>()) {
                eng::MenuItem* cont = itemUnder(pause, GamePause::kTagContinue);
                ASSERT_NE(cont, nullptr);
                m_harness->advance(0.3);
                tapNode(cont);
                f += 20;
                continue;
            }
            if (c.mode == k2048Mode) {
                swipeRandomly();
                f += 20;
                continue;
            }
            const eng::Vec2 p = randomPoint();
            m_harness->tap(p);
            const int wait = static_cast<int>(m_random() % 20);
            m_harness->frames(wait);
            f += 2 + wait;
        }
        // A pause the last taps opened is continued before the run goes on alone.
        if (GamePause* pause = find<GamePause>()) {
            m_harness->advance(0.3);
            tapNode(itemUnder(pause, GamePause::kTagContinue));
            m_harness->advance(3.5);   // the 3-2-1 countdown
        }
    }

    std::mt19937 m_random;
};

TEST_P(AllModesTest, EndsRetriesAndGoesBack) {
    const ModeCase c = GetParam();
    ASSERT_TRUE(GameModeConfig::hasModeScene(c.mode));
    openHeroChooser(c);
    pressStart();
    eng::Scene* first = m_harness->runningScene();
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->getChildren().empty()) << "the mode's scene is empty";

    letTheRunEnd(c);

    // RETRY: a fresh run of the same mode.
    GameOverLayer* result = resultScreen();
    m_harness->advance(1.0);   // the buttons come in
    eng::MenuItem* retry = itemUnder(result, GameOverLayer::kTagRetry);
    ASSERT_NE(retry, nullptr);
    tapNode(retry);
    m_harness->frame();
    eng::Scene* second = m_harness->runningScene();
    ASSERT_NE(second, first) << "RETRY built no new scene";
    EXPECT_FALSE(runEnded());
    EXPECT_EQ(state()->m_curMode, c.mode);
    EXPECT_EQ(state()->m_curDifficulty, c.difficulty);

    playRandomly(c, kRandomPlay);
    if (!resultScreen()) {
        letTheRunEnd(c);
    } else {
        m_harness->advance(1.0);
        closeUnlockPopups();
    }

    // BACK: the main menu.
    eng::MenuItem* back = itemUnder(resultScreen(), GameOverLayer::kTagBack);
    ASSERT_NE(back, nullptr);
    tapNode(back);
    m_harness->advance(0.5);
    EXPECT_NE(layerOf<HelloWorld>(), nullptr) << "BACK did not reach the main menu";
    for (const std::string& line : m_harness->logLines())
        if (line.rfind("ERROR", 0) == 0) ADD_FAILURE() << line;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, AllModesTest, testing::ValuesIn(allCases()), caseName);

// Long random play: game after game in random modes and difficulties, each
// run ended by random play or left alone, then RETRY or BACK to the main
// menu at random, for BRISKO_SOAK_SECONDS of game time (the test command
// runs it under the sanitizers; without the variable it is skipped).
class SoakTest : public AllModesTest {};

TEST_P(SoakTest, GameAfterGameInEveryMode) {
    const char* budget = std::getenv("BRISKO_SOAK_SECONDS");
    if (!budget || std::atof(budget) <= 0.0) GTEST_SKIP() << "set BRISKO_SOAK_SECONDS to soak";
    const double seconds = std::atof(budget);
    const std::vector<ModeCase> cases = allCases();
    std::set<int> modes;
    int games = 0;
    eng::Director* director = m_harness->director();
    const double start = director->getTotalTime();
    for (int round = 0; director->getTotalTime() - start < seconds; ++round) {
        // The modes in turn, each at a random difficulty (and variant).
        std::vector<ModeCase> ofMode;
        for (const ModeCase& c : cases)
            if (c.mode == 100001 + round % 14) ofMode.push_back(c);
        const ModeCase c = ofMode[m_random() % ofMode.size()];
        SCOPED_TRACE(testing::PrintToString(c));
        openHeroChooser(c);
        pressStart();
        // RETRY keeps the mode for another game now and then; BACK leaves for the next one.
        for (bool again = true; again;) {
            playRandomly(c, 2.0 + static_cast<double>(m_random() % 6));
            if (!resultScreen()) letTheRunEnd(c);
            else closeUnlockPopups();
            if (HasFatalFailure()) return;
            ++games;
            modes.insert(c.mode);
            m_harness->advance(1.0);   // the buttons come in
            again = m_random() % 3 == 0;
            eng::MenuItem* next = itemUnder(resultScreen(), again ? GameOverLayer::kTagRetry : GameOverLayer::kTagBack);
            ASSERT_NE(next, nullptr);
            tapNode(next);
            m_harness->advance(0.5);
        }
        ASSERT_NE(layerOf<HelloWorld>(), nullptr) << "BACK did not reach the main menu";
    }
    for (const std::string& line : m_harness->logLines())
        if (line.rfind("ERROR", 0) == 0) ADD_FAILURE() << line;
    std::printf("soak: %d games in %zu modes over %.0f s of game time\n", games, modes.size(),
                director->getTotalTime() - start);
    EXPECT_GT(games, 0);
}

INSTANTIATE_TEST_SUITE_P(Random, SoakTest, testing::Values(ModeCase{100001, 2, -1, 0}), caseName);

// The table's piano options are the config's lists.
class AllModesTable : public CoreTestEnv {};

TEST_F(AllModesTable, PianoOptionTableMatchesTheConfig) {
    for (int d = 2; d <= 6; ++d)
        EXPECT_EQ(static_cast<size_t>(pianoOptions(d)), GameModeConfig::getGangQinModesMode(d).size()) << d;
}

} // namespace
