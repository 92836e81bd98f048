// The leaderboard screens: their empty state (the community service gives
// no data), places and entries once a board is in the bridge's maps, the
// tabs, the arrows at the ends, and the two ways back.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/events/KeyCode.h"
#include "engine/scene/Label.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "game/core/GameModeConfig.h"
#include "game/screens/LeaderboardPage.h"
#include "game/screens/LeaderboardScene.h"
#include "game/screens/RankPage.h"
#include "tests/game/screens/ScreensTestEnv.h"

namespace {

// Runs the leaderboard screen both from the main menu and as an overlay on another scene. The mode
// page lists one row per difficulty, and touching a row switches to the rank page for that board.
// Both pages draw from the two maps of the platform bridge, one for all players and one for
// friends, which the tests fill in place of a service. Data written before the screen opens is
// there from the start; data written later needs a refresh call with the board's id. The row
// helpers turn the cells in sight into texts, top down.
class LeaderboardSceneTest : public ScreensTestEnv {
protected:
    void SetUp() override {
        ScreensTestEnv::SetUp();
        LeaderboardScene::installHooks();
        addFrame("back.png", 40, 40);
        // Set after installHooks so that this version stays in place; it counts the returns to the
        // main menu instead of building one.
        ScreenHooks::get().createMainMenuScene = [this] {
            ++m_mainMenus;
            return eng::Scene::create();
        };
        eng::test::recordingAudio()->clear();
    }

    // What an outside leaderboard service would deliver. The bridge offers
    // its maps for reading only; a delivery writes into them.
    static Platform::Boards& allBoards() {
        return Platform::getInstance()->allBoards();
    }
    static Platform::Boards& friendBoards() {
        return Platform::getInstance()->friendBoards();
    }

    LeaderboardScene* openFromMenu() {
        eng::Scene* scene = LeaderboardScene::createScene();
        m_harness->runScene(scene);
        // The screen is a node inside the scene that createScene returns, so it is searched for
        // there.
        return all<LeaderboardScene>(scene).front();
    }
    // The rows in sight, top down, as (text, tag-9 text).
    static std::vector<std::pair<std::string, std::string>> modeRows(LeaderboardPage* page) {
        std::vector<std::pair<float, std::pair<std::string, std::string>>> rows;
        for (const auto& cell : page->getTableView()->getCellsInSight()) {
            auto* name = dynamic_cast<eng::Label*>(cell->getChildByTag(LeaderboardPage::kTagRowName));
            auto* place = dynamic_cast<eng::Label*>(cell->getChildByTag(LeaderboardPage::kTagPlace));
            // The height is stored negated, so the ascending sort below gives the top row first,
            // whatever order the table keeps its cells in.
            rows.push_back({-cell->convertToWorldSpace(eng::Vec2()).y,
                            {name ? name->getString() : "", place ? place->getString() : ""}});
        }
        std::sort(rows.begin(), rows.end());
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& r : rows) out.push_back(r.second);
        return out;
    }
    // The rows wholly inside the view, top down, as "name score".
    static std::vector<std::string> rankRows(RankPage* page) {
        std::vector<std::pair<float, std::string>> rows;
        eng::TableView* table = page->getTableView();
        const float bottom = table->convertToWorldSpace(eng::Vec2()).y;
        for (const auto& cell : table->getCellsInSight()) {
            // A row whose lower edge lies under the table's is cut off and left out. The half
            // point of slack keeps a row that rests on the edge from being lost to float rounding.
            if (cell->convertToWorldSpace(eng::Vec2()).y < bottom - 0.5f) continue;
            auto* name = dynamic_cast<eng::Label*>(cell->getChildByTag(RankPage::kTagRowName));
            auto* score = dynamic_cast<eng::Label*>(cell->getChildByTag(RankPage::kTagRowScore));
            if (name && score) rows.push_back({-cell->convertToWorldSpace(eng::Vec2()).y, name->getString() + " " + score->getString()});
        }
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> out;
        for (auto& r : rows) out.push_back(r.second);
        return out;
    }
    static std::string title(int mode, int d) {
        return GameModeConfig::getGameModeTitle(mode) + "-" + GameModeConfig::getGameHardChooseTitle(mode, d);
    }
    int clicks() const { return eng::test::recordingAudio()->countEffect("click.mp3"); }

    int m_mainMenus = 0;
};

TEST_F(LeaderboardSceneTest, WithoutDataTheModePageShowsFiveDifficultiesWithUnknownPlaces) {
    LeaderboardScene* screen = openFromMenu();
    EXPECT_EQ(Platform::getInstance()->getLeaderboardScene(), screen);
    EXPECT_EQ(screen->getTitleLabel()->getString(), "LEADERBOARDS");
    LeaderboardPage* page = screen->getModePage();
    EXPECT_EQ(page->getModeId(), 100001);
    EXPECT_EQ(page->getRequestedModes(), std::vector<int>{100001});
    std::vector<std::pair<std::string, std::string>> expected;
    // Difficulties run from 2 to 6, so the row for difficulty d has index d - 2.
    for (int d = 2; d <= 6; ++d) expected.push_back({title(100001, d), "#? overall ?"});
    EXPECT_EQ(modeRows(page), expected);
}

TEST_F(LeaderboardSceneTest, ARowShowsThePlaceOfItsAllPlayersRecord) {
    Platform::KTLeaderboardInfo info;
    info.rank = 3;
    info.players = 120;
    // The record is in place before the screen opens, so no refresh is needed for the first
    // drawing. Difficulty 4 is the row with index 2.
    allBoards()["10117"] = info;   // classic, difficulty 4
    LeaderboardScene* screen = openFromMenu();
    const auto rows = modeRows(screen->getModePage());
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2].second, "#3 overall 120");
    EXPECT_EQ(rows[0].second, "#? overall ?");

    // Chinese devices read the same numbers in their own words.
    eng::Device::setLanguage(eng::LanguageType::Chinese);
    // The texts are put together when a row is drawn, so the language change shows after the
    // redraw.
    screen->getModePage()->refresh("10117");
    EXPECT_EQ(modeRows(screen->getModePage())[2].second, "第3名,共120人");
}

TEST_F(LeaderboardSceneTest, TheArrowsStopAtTheEndsButStillClick) {
    LeaderboardPage* page = openFromMenu()->getModePage();
    // Already at the first mode, so the page stays put but the click still sounds.
    page->leftClick(nullptr);
    EXPECT_EQ(page->getModeId(), 100001);
    EXPECT_EQ(clicks(), 1);
    page->rightClick(nullptr);
    EXPECT_EQ(page->getModeId(), 100002);
    EXPECT_EQ(page->getModeTitle()->getString(), GameModeConfig::getGameModeTitle(100002));
    // Twelve steps lead from 100002 to the last mode, 100014; the other three presses change
    // nothing. With one press left and one right before them, the clicks come to 17.
    for (int i = 0; i < 15; ++i) page->rightClick(nullptr);
    EXPECT_EQ(page->getModeId(), 100014);
    EXPECT_EQ(clicks(), 17);
    // Presses at either end send no further request, so the list stays at the 14 modes visited.
    EXPECT_EQ(page->getRequestedModes().size(), 14u);   // each mode asked for once
}

TEST_F(LeaderboardSceneTest, ABoardListsItsEntriesTopDownAndTheTabsSwitchBoards) {
    Platform::KTLeaderboardInfo info;
    info.rank = 7;
    info.best = "12.500''";
    // Scores fall from 99 to 90 as the places rise from 1 to 10. A row later reads place, name and
    // score, as in "1.P1 99".
    for (int i = 1; i <= 10; ++i) info.users.push_back({"P" + std::to_string(i), std::to_string(100 - i), i});
    allBoards()["10115"] = info;
    LeaderboardScene* screen = openFromMenu();
    RankPage* rank = screen->getRankPage();
    // The rank page already exists behind the mode page, with its spinner waiting for a board that
    // has data.
    ASSERT_NE(rank->getChildByTag(RankPage::kTagSpinner), nullptr);

    // Touching the row of difficulty 2 (the top one) opens its board.
    auto cells = screen->getModePage()->getTableView()->getCellsInSight();
    // World y grows upwards, so the cell with the largest y is the top row.
    auto top = std::max_element(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return a->convertToWorldSpace(eng::Vec2()).y < b->convertToWorldSpace(eng::Vec2()).y;
    });
    eng::TableView* modes = screen->getModePage()->getTableView();
    const eng::Size cs = modes->getDataSource()->cellSizeForTable(modes);   // cells stand on their corner
    m_harness->tap((*top)->convertToWorldSpace(eng::Vec2(cs.width / 2.f, cs.height / 2.f)));
    EXPECT_FALSE(screen->getModePage()->isVisible());
    EXPECT_TRUE(rank->isVisible());
    EXPECT_EQ(rank->getBoardId(), "10115");
    EXPECT_EQ(screen->getTitleLabel()->getString(), title(100001, 2));
    EXPECT_EQ(rank->getRankLabel()->getString(), "#7 overall, best is 12.500''");
    const auto rows = rankRows(rank);
    // The board has ten entries, but rankRows counts just the rows that fit wholly inside the
    // view.
    ASSERT_EQ(rows.size(), 8u);   // eight in sight
    EXPECT_EQ(rows[0], "1.P1 99");
    EXPECT_EQ(rows[7], "8.P8 92");
    // The spinner goes once the opened board has a record.
    EXPECT_EQ(rank->getChildByTag(RankPage::kTagSpinner), nullptr);

    // Friends: no record, no entries; the rank line stays.
    const int before = clicks();
    rank->menuCallback(rank->getTab(RankPage::kTabFriends));
    EXPECT_EQ(rank->getTab(), RankPage::kTabFriends);
    // The friends map has nothing for this board, so the list empties, while the rank line still
    // shows the place from the all-players record.
    EXPECT_EQ(rank->getTableView()->getNumberOfCells(), 0);
    EXPECT_EQ(rank->getRankLabel()->getString(), "#7 overall, best is 12.500''");
    EXPECT_EQ(clicks(), before + 1);
    rank->menuCallback(rank->getTab(RankPage::kTabFriends));   // the selected tab again: nothing
    EXPECT_EQ(clicks(), before + 1);

    // A friends board delivered later redraws the open page.
    friendBoards()["10115"].users.push_back({"Pal", "50", 1});
    // The call goes to the hidden mode page, yet the open rank page is redrawn too, as the friends
    // tab now shows the new entry.
    screen->getModePage()->refresh("10115");
    EXPECT_EQ(rankRows(rank), std::vector<std::string>{"1.Pal 50"});
}

TEST_F(LeaderboardSceneTest, FromTheMenuBackGoesToTheModePageThenToTheMainMenu) {
    LeaderboardScene* screen = openFromMenu();
    // Opens the board directly, as touching its row would. It has no record, so the rank page
    // keeps its spinner and leaves the rank line empty.
    screen->getModePage()->touchMode(100001, 3);
    EXPECT_TRUE(screen->getRankPage()->isVisible());
    EXPECT_EQ(screen->getRankPage()->getTableView()->getNumberOfCells(), 0);   // no data: no entries
    EXPECT_NE(screen->getRankPage()->getChildByTag(RankPage::kTagSpinner), nullptr);
    EXPECT_EQ(screen->getRankPage()->getRankLabel()->getString(), "");

    m_harness->key(eng::KeyCode::KEY_A);   // any key acts as back
    // The first back leaves the rank page and restores the general title; the main menu is not
    // asked for until back is pressed on the mode page.
    EXPECT_FALSE(screen->getRankPage()->isVisible());
    EXPECT_TRUE(screen->getModePage()->isVisible());
    EXPECT_EQ(screen->getTitleLabel()->getString(), "LEADERBOARDS");
    EXPECT_EQ(m_mainMenus, 0);

    tapOn(item(screen, -1));   // the back button
    m_harness->frame();
    EXPECT_EQ(m_mainMenus, 1);
    // The bridge must not keep pointing at a screen that has gone, so its pointer is cleared when
    // the screen is left.
    EXPECT_EQ(Platform::getInstance()->getLeaderboardScene(), nullptr);
}

TEST_F(LeaderboardSceneTest, AsTheResultScreensOverlayOneBackCloses) {
    eng::Scene* scene = runPlainScene();
    // The hook only builds the layer for the given mode and difficulty; the caller adds it to a
    // scene.
    eng::Node* layer = ScreenHooks::callCreateLeaderboard(100009, 3);
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer, 10);
    auto* screen = dynamic_cast<LeaderboardScene*>(layer);
    EXPECT_TRUE(screen->isOverlay());
    EXPECT_TRUE(screen->getRankPage()->isVisible());
    // This mode's board id is built from mode and difficulty, unlike the numeric ids of the
    // classic boards above.
    EXPECT_EQ(screen->getRankPage()->getBoardId(), "MODE_100009_HARD_3_SCORE");
    EXPECT_EQ(screen->getTitleLabel()->getString(), title(100009, 3));
    // The mode page starts on its first mode before it moves to the one asked for, so both are
    // requested, in that order.
    EXPECT_EQ(screen->getModePage()->getRequestedModes(), (std::vector<int>{100001, 100009}));

    m_harness->key(eng::KeyCode::BACK);
    m_harness->frame();
    // As an overlay the screen closes straight from the rank page, with no stop at the mode page,
    // and the scene below goes on without a main menu being made.
    EXPECT_TRUE(all<LeaderboardScene>(scene).empty());
    EXPECT_EQ(Platform::getInstance()->getLeaderboardScene(), nullptr);
    EXPECT_EQ(m_mainMenus, 0);
}

} // namespace
