// The achievement board over a small table: rows top-down with their states,
// the detail page sliding in and back, the narrowed list of the result
// screen, the unlock pop-up, and the detail page's share.
#include <gtest/gtest.h>

#include "engine/events/KeyCode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "game/screens/AchievementBoard.h"
#include "game/run/LoadingLayer.h"
#include "game/screens/AchievementDetail.h"
#include "tests/game/screens/ScreensTestEnv.h"

namespace {

// Drives the achievement board, its detail page and the unlock pop-up in a running scene, using
// taps, the back key and simulated time. SetUp writes a table of four entries and an English
// string table, marks one entry as unlocked in the store, and drops the config and achievement
// singletons so that later use starts from this data. The helpers look the board up in the running
// scene, find a row by the name on it and tap it in the middle. The tests then read positions,
// texts, recorded sounds, menu-back posts and Java calls.
class AchievementBoardTest : public ScreensTestEnv {
protected:
    void SetUp() override {
        ScreensTestEnv::SetUp();
        AchievementBoard::installHooks();
        // The name also goes into the description, so the entry "First" reads "Do First"; the row
        // test builds its expected text the same way.
        std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Achievements</key><array>";
        for (const auto& [id, mode, name] : std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"C_1_1", "C_1", "First"}, {"C_1_2", "C_1", "Second"}, {"C_1_3", "C_1", "Third"},
                 {"S_1_1", "S_1", "Runner"}})
            xml += eng::formatString("<dict><key>id</key><string>%s</string><key>mode</key><string>%s</string>"
                                     "<key>name_en</key><string>%s</string><key>description_en</key>"
                                     "<string>Do %s</string><key>res_name</key><string>badge.png</string>"
                                     "<key>condition</key><string>10</string></dict>",
                                     id.c_str(), mode.c_str(), name.c_str(), name.c_str());
        xml += "</array></dict></plist>";
        m_harness->writeAsset("AchievementCfg.plist", xml);
        std::string strings = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
        for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
                 {"AchievementBoardTittle", "ACHIEVEMENTS"}, {"AchievementDetailTittle", "DETAIL"},
                 {"HaveGot", "Got it"}, {"SHARE", "SHARE"}, {"AchievementShareText", "I got %s!"}})
            strings += "<key>" + k + "</key><string>" + v + "</string>";
        m_harness->writeAsset("string_en.plist", strings + "</dict></plist>");
        CfgMgr::resetInstance();
        // The badge and the question mark differ in width, so a sprite's width is enough to tell
        // which picture it shows: 30 for the question mark, 50 for the badge.
        addFrame("back.png", 40, 40);
        addFrame("huizhang_why.png", 30, 30);
        addFrame("badge.png", 50, 50);
        // The stored flag means "still locked" and its key is the entry's id followed by
        // "achievement", so false marks the entry as unlocked.
        store()->setBoolForKey("C_1_2achievement", false);   // "Second" was unlocked before
        // Comes after the table and the flag are written, so that no instance made from other data
        // is carried into the test.
        AchievementMgr::resetInstance();
        runPlainScene();
        // Click counts in the tests start from zero here, whatever the setup above has played.
        eng::test::recordingAudio()->clear();
    }

    // Searches the scene anew on each call and gives null when it holds no board, which is how the
    // tests see that a board has closed.
    AchievementBoard* board() const {
        auto boards = all<AchievementBoard>(m_harness->runningScene());
        return boards.empty() ? nullptr : boards.front();
    }
    // The row showing the entry named `name`, when in sight.
    eng::TableViewCell* row(const std::string& name) const {
        // A board must be open when this runs. The result is a plain pointer that keeps nothing
        // alive, so use it before the table changes its cells.
        for (const auto& cell : board()->getTableView()->getCellsInSight())
            if (auto* l = dynamic_cast<eng::Label*>(cell->getChildByTag(AchievementBoard::kTagRowName));
                l && l->getString() == name)
                return cell.get();
        return nullptr;
    }
    static std::string text(eng::Node* cell, int tag) {
        auto* l = dynamic_cast<eng::Label*>(cell->getChildByTag(tag));
        // The marker keeps a missing label apart from a label with empty text.
        return l ? l->getString() : "<none>";
    }
    // The list and the detail page slide by one screen width, so positions are checked against 0,
    // W and -W.
    float W() const { return m_harness->director()->getVisibleSize().width; }
    // Cells are placed by their bottom-left corner; a finger lands in the middle.
    void tapRow(eng::TableViewCell* cell) {
        // A failed ASSERT returns from this helper only; the calling test goes on and fails at its
        // next check.
        ASSERT_NE(cell, nullptr);
        eng::TableView* table = board()->getTableView();
        const eng::Size s = table->getDataSource()->cellSizeForTable(table);
        m_harness->tap(cell->convertToWorldSpace(eng::Vec2(s.width / 2.f, s.height / 2.f)));
    }
};

TEST_F(AchievementBoardTest, ListsEveryEntryFromTheTopWithItsState) {
    AchievementMgr::getInstance()->showAchievementBoard();
    m_harness->frame();
    ASSERT_NE(board(), nullptr);
    // One entry of four is unlocked, hence 1/4.
    EXPECT_EQ(board()->getTitleLabel()->getString(), "ACHIEVEMENTS(1/4)");

    std::vector<float> heights;
    for (const char* name : {"First", "Second", "Third", "Runner"}) {
        eng::TableViewCell* cell = row(name);
        ASSERT_NE(cell, nullptr) << name;
        heights.push_back(cell->convertToWorldSpace(eng::Vec2()).y);
        auto* badge = dynamic_cast<eng::Sprite*>(cell->getChildByTag(AchievementBoard::kTagRowBadge));
        ASSERT_NE(badge, nullptr);
        const bool unlocked = std::string(name) == "Second";
        // The question mark while locked, the entry's own badge once unlocked.
        EXPECT_EQ(badge->getContentSize().width, unlocked ? 50.f : 30.f) << name;
        EXPECT_EQ(text(cell, AchievementBoard::kTagRowText), unlocked ? "Got it" : std::string("Do ") + name);
    }
    // Read from the last row to the first the heights must not fall, so "First" stands highest and
    // "Runner" lowest.
    EXPECT_TRUE(std::is_sorted(heights.rbegin(), heights.rend()));   // table order, top down
}

TEST_F(AchievementBoardTest, ARowSlidesInItsDetailAndBackReturnsThenCloses) {
    AchievementMgr::getInstance()->showAchievementBoard();
    m_harness->frame();
    AchievementBoard* b = board();
    ASSERT_NE(b, nullptr);
    tapRow(row("Third"));
    // 0.6 s is long enough for the slide to end, so the positions below are the resting ones.
    m_harness->advance(0.6);
    ASSERT_NE(b->getDetail(), nullptr);
    EXPECT_EQ(b->getDetail()->getInfo().id, "C_1_3");
    EXPECT_TRUE(b->isShowDetail());
    EXPECT_FLOAT_EQ(b->getDetail()->getPositionX(), 0.f);
    // The list has moved out to the left by the same width that the detail page moved in.
    EXPECT_FLOAT_EQ(b->getTableView()->getPositionX(), -W());
    EXPECT_EQ(eng::test::recordingAudio()->countEffect("click.mp3"), 1);

    m_harness->key(eng::KeyCode::BACK);   // back to the list
    m_harness->advance(0.6);
    EXPECT_FALSE(b->isShowDetail());
    EXPECT_FLOAT_EQ(b->getTableView()->getPositionX(), 0.f);
    // Going back parks the detail page to the right of the screen; it is not removed, so
    // getDetail() still gives it.
    EXPECT_FLOAT_EQ(b->getDetail()->getPositionX(), W());
    // Leaving the detail page is a step within the board; the menu-back post comes only when the
    // board itself closes.
    EXPECT_EQ(m_menuBackPosts, 0);

    tapOn(item(b, AchievementBoard::kTagBack));   // closes the board
    m_harness->frame();
    EXPECT_EQ(board(), nullptr);
    EXPECT_EQ(m_menuBackPosts, 1);
    // Three clicks in all: the row, the back key and the back button.
    EXPECT_EQ(eng::test::recordingAudio()->countEffect("click.mp3"), 3);
}

TEST_F(AchievementBoardTest, TheResultScreensBoardCountsOneKeyAndTheFullListComesBack) {
    state()->m_curMode = 100001;
    // A negative value unlocks nothing and narrows the list to the key of the mode and difficulty,
    // here "C_1". That leaves three entries, one of them unlocked, so the title reads 1/3 and
    // "Runner" from "S_1" has no row.
    AchievementMgr::checkNewAchievement(100001, 2, -1.f);
    AchievementMgr::getInstance()->showAchievementBoard();
    m_harness->frame();
    EXPECT_EQ(board()->getTitleLabel()->getString(), "ACHIEVEMENTS(1/3)");
    EXPECT_EQ(board()->getTableView()->getNumberOfCells(), 3);
    EXPECT_EQ(row("Runner"), nullptr);

    m_harness->key(eng::KeyCode::BACK);
    m_harness->frame();
    EXPECT_EQ(board(), nullptr);
    // Once the narrowed board has closed the manager holds all four entries again, so the next
    // board opened is not left with the short list.
    EXPECT_EQ(AchievementMgr::getInstance()->getList().size(), 4u);
}

TEST_F(AchievementBoardTest, TheUnlockPopUpShowsTheDetailUnderTheDetailTitleAndClosesAtOnce) {
    // The argument is an index into the manager's list, not an id.
    AchievementMgr::getInstance()->showUnlockAchievement(0);   // "First"
    m_harness->advance(0.6);
    auto* b = dynamic_cast<AchievementBoard*>(m_harness->runningScene()->getChildByTag(AchievementMgr::kUnlockPopupTag));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getTitleLabel()->getString(), "DETAIL");
    // The detail page is on show, yet the flag stays false because there is no list to go back to.
    // One press of back therefore closes the whole pop-up, where a detail page opened from a row
    // would slide out first.
    EXPECT_FALSE(b->isShowDetail());
    EXPECT_FLOAT_EQ(b->getTableView()->getPositionX(), -W());
    ASSERT_NE(b->getDetail(), nullptr);
    EXPECT_EQ(b->getDetail()->getInfo().id, "C_1_1");
    // The store has no unlock flag for this entry in this test, so the unlocked state comes from
    // showUnlockAchievement itself.
    EXPECT_FALSE(b->getDetail()->getInfo().locked);

    tapOn(item(b, AchievementBoard::kTagBack));
    m_harness->frame();
    EXPECT_EQ(board(), nullptr);
}

TEST_F(AchievementBoardTest, ALockedDetailHasNoShareAnUnlockedOneSharesItsName) {
    const auto& list = AchievementMgr::getInstance()->getList();
    // This page gets no parent, so the Ref is what holds it; the second page below is handed to
    // the scene instead.
    eng::Ref<AchievementDetail> locked(AchievementDetail::create(list[0], false));
    auto* lockedBadge = dynamic_cast<eng::Sprite*>(locked->getChildByTag(AchievementDetail::kTagBadge));
    ASSERT_NE(lockedBadge, nullptr);
    EXPECT_EQ(lockedBadge->getContentSize().width, 30.f);
    EXPECT_EQ(item(locked.get(), AchievementDetail::kTagShare), nullptr);
    EXPECT_TRUE(locked->getChildByTag(AchievementDetail::kTagDescription)->isVisible());

    AchievementDetail* unlocked = AchievementDetail::create(list[1], false);
    // The page has to be in the running scene for the tap to reach its share button and for its
    // timed steps to run.
    m_harness->runningScene()->addChild(unlocked);
    EXPECT_EQ(unlocked->getChildByTag(AchievementDetail::kTagBadge)->getContentSize().width, 50.f);
    EXPECT_FALSE(unlocked->getChildByTag(AchievementDetail::kTagDescription)->isVisible());
    EXPECT_NE(unlocked->getChildByTag(AchievementDetail::kTagShareFrame), nullptr);

    tapOn(item(unlocked, AchievementDetail::kTagShare));
    EXPECT_EQ(m_java->countCalls("shareToWXWithWebpage"), 0u);   // the waiting layer shows first
    m_harness->advance(0.6);
    // The share call goes out after a delay, so time must advance before the recorded calls are
    // read.
    auto shares = m_java->callsTo("shareToWXWithWebpage");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(std::get<std::string>(shares[0].args[0]), "");
    EXPECT_EQ(std::get<std::string>(shares[0].args[1]), "I got Second!");
    EXPECT_EQ(std::get<std::string>(shares[0].args[3]), "Brisko.jpg");
    EXPECT_TRUE(all<LoadingLayer>(unlocked).empty());
}

} // namespace
