// The paged mode menu: which page opens, cells answering only where they are
// seen, the overscroll at half travel, the tap rule and the difficulty panel.
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "game/core/GameModeConfig.h"
#include "game/menus/MenuPageLayer.h"
#include "tests/game/menus/MenuTestEnv.h"

namespace {

// Opens the main menu in its paged style and works the mode menu inside it by taps, drags and
// direct calls to doTouchModelPanel(). The current mode and the flag m_isShowDifficult are set
// first, since they decide the page or panel a new menu starts with. m_isPageList then tells which
// view is up: true for the mode pages, false for the difficulties. Cells carry their mode number
// as tag. Every openPages() builds a new main menu, so cells and page pointers from an earlier one
// must be fetched again.
class ModePagesTest : public MenuTestEnv {
protected:
    void SetUp() override {
        MenuTestEnv::SetUp();
        loadSheets();
        paintFirstRunTheme();
    }
    MenuPageLayer* openPages() {
        openMainMenu();
        return dynamic_cast<MenuPageLayer*>(mainMenu()->getChildByName(HelloWorld::kModeMenuName));
    }
    // Searches the cells of all pages, shown or not, and gives null for a mode without a cell.
    static eng::Layout* cellOf(MenuPageLayer* pages, int mode) {
        for (const auto& c : pages->m_modelCells)
            if (c->getTag() == mode) return c.get();
        return nullptr;
    }
};

} // namespace

TEST_F(ModePagesTest, OpensOnThePageOfTheCurrentMode) {
    struct Case {
        int mode;
        int page;
    };
    // The cases fit six modes to a page, (mode - 100001) / 6 rounded down: 100006 gives 5 / 6 = 0,
    // 100007 gives 6 / 6 = 1 and 100013 gives 12 / 6 = 2.
    for (const Case& c : {Case{100001, 0}, Case{100006, 0}, Case{100007, 1}, Case{100013, 2}}) {
        state()->m_curMode = c.mode;
        MenuPageLayer* pages = openPages();
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->m_pageView->getCurrentPageIndex(), c.page) << c.mode;
    }
    // Page 2 holds 100013 (left) and 100014 (right) in its top row.
    MenuPageLayer* pages = openPages();
    ASSERT_EQ(pages->m_modelCells.size(), 14u);
    eng::Layout* a = cellOf(pages, 100013);
    eng::Layout* b = cellOf(pages, 100014);
    EXPECT_EQ(a->getParent(), pages->m_pageView->getPage(2));
    EXPECT_LT(worldOf(a).x, worldOf(b).x);
    EXPECT_FLOAT_EQ(worldOf(a).y, worldOf(b).y);
    EXPECT_NEAR(a->getPositionY(), 0.8f * pages->m_areaSize.height, 0.01f);
    // The dots show the page.
    m_harness->advance(0.15);
    EXPECT_TRUE(shows(pages->m_pagePoints[2].get(), "page_point_select.png"));
    EXPECT_TRUE(shows(pages->m_pagePoints[0].get(), "page_point_normal.png"));
}

TEST_F(ModePagesTest, ACellAnswersOnlyOnItsOwnPage) {
    state()->m_curMode = 100001;
    MenuPageLayer* pages = openPages();
    // Page 0 shows; where 100007 stands on its own page, 100001 is drawn.
    eng::Layout* seventh = cellOf(pages, 100007);
    const eng::Vec2 own = seventh->getPosition();   // in its page
    // The seventh cell's place within page 1 is carried over to page 0, which gives the point
    // where the first cell is drawn. If cells off screen answered, a tap there could pick 100007.
    const eng::Vec2 onScreen = pages->m_pageView->getPage(0)->convertToWorldSpace(own);
    m_harness->tap(onScreen);
    EXPECT_FALSE(pages->m_isPageList);
    EXPECT_EQ(state()->m_curMode, 100001);

    // On page 1 the same place opens 100007.
    state()->m_curMode = 100007;
    pages = openPages();
    m_harness->tap(onScreen);
    EXPECT_EQ(state()->m_curMode, 100007);
    EXPECT_FALSE(pages->m_isPageList);
}

TEST_F(ModePagesTest, FirstPageFollowsARightDragAtHalfItsTravelAndComesBack) {
    MenuPageLayer* pages = openPages();
    m_harness->touchDown(0, 200.f, 568.f);
    m_harness->touchMove(0, 300.f, 568.f);
    m_harness->frame();
    // The view rests at x = 340. A drag of 100 to the right moves it by half, 50, to 390; the drag
    // of 60 to the left further down gives 340 - 30 = 310.
    EXPECT_FLOAT_EQ(pages->m_pageView->getPositionX(), 340.f + 50.f);
    m_harness->touchUp(0, 300.f, 568.f);
    m_harness->advance(0.12);
    EXPECT_FLOAT_EQ(pages->m_pageView->getPositionX(), 340.f);
    EXPECT_TRUE(pages->m_isPageList);   // 100 points: no tap
    EXPECT_EQ(pages->m_pageView->getCurrentPageIndex(), 0);

    // The last page follows a left drag the same way.
    state()->m_curMode = 100014;
    pages = openPages();
    m_harness->touchDown(0, 400.f, 568.f);
    m_harness->touchMove(0, 340.f, 568.f);
    m_harness->frame();
    EXPECT_FLOAT_EQ(pages->m_pageView->getPositionX(), 340.f - 30.f);
    m_harness->touchUp(0, 340.f, 568.f);
    m_harness->advance(0.12);
    EXPECT_FLOAT_EQ(pages->m_pageView->getPositionX(), 340.f);
}

TEST_F(ModePagesTest, ASlideOfThirtyPointsStillTapsAndThirtyOneDoesNot) {
    MenuPageLayer* pages = openPages();
    const eng::Vec2 at = worldOf(cellOf(pages, 100002));
    // From 15 left to 16 right of the centre is 31 points, one too many. Both ends lie about the
    // cell's centre, so it is the length that decides; the second touch, 15 + 15 = 30, is still a
    // tap.
    m_harness->touchDown(0, at.x - 15.f, at.y);
    m_harness->touchUp(0, at.x + 16.f, at.y);
    m_harness->advance(0.2);
    EXPECT_TRUE(pages->m_isPageList);
    m_harness->touchDown(0, at.x - 15.f, at.y);
    m_harness->touchUp(0, at.x + 15.f, at.y);
    m_harness->frame();
    EXPECT_FALSE(pages->m_isPageList);
    EXPECT_EQ(state()->m_curMode, 100002);
}

TEST_F(ModePagesTest, DifficultyPanelCellsBackButtonAndDots) {
    state()->m_curMode = 100007;
    MenuPageLayer* pages = openPages();
    pages->doTouchModelPanel(100007);
    EXPECT_EQ(pages->m_diffictCells.size(), 4u);
    m_harness->advance(0.15);
    for (const auto& dot : pages->m_pagePoints) EXPECT_FALSE(dot->isVisible());
    // The page view is moved far to the side while the difficulties show, and the back button has
    // to bring it to 340 again on the same page.
    EXPECT_GT(pages->m_pageView->getPositionX(), 5000.f);

    auto* back = dynamic_cast<eng::Button*>(pages->getChildByTag(2000));
    ASSERT_NE(back, nullptr);
    tapNode(back);
    EXPECT_TRUE(pages->m_isPageList);
    EXPECT_EQ(pages->getChildByName(MenuPageLayer::kDifficultPanelName), nullptr);
    EXPECT_EQ(pages->m_pageView->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->m_pageView->getPositionX(), 340.f);
    m_harness->advance(0.15);
    for (const auto& dot : pages->m_pagePoints) EXPECT_TRUE(dot->isVisible());

    // The classic mode has five: 2 and 3 on top, 6 alone at the bottom left,
    // locked, without a percentage.
    pages->doTouchModelPanel(100001);
    ASSERT_EQ(pages->m_diffictCells.size(), 5u);
    const auto& cells = pages->m_diffictCells;
    // The cells are in order of difficulty, 2 to 6, two to a row: indices 0 and 1 on top, 2 and 3
    // below, and 4 alone in the third row.
    EXPECT_LT(cells[0]->getPositionX(), cells[1]->getPositionX());
    EXPECT_FLOAT_EQ(cells[0]->getPositionY(), cells[1]->getPositionY());
    EXPECT_FLOAT_EQ(cells[4]->getPositionX(), cells[0]->getPositionX());
    EXPECT_LT(cells[4]->getPositionY(), cells[2]->getPositionY());
    bool lockWithoutPercent = false;
    // A percentage would be a child of the lock sprite, so a lock with no children means none is
    // shown.
    for (const eng::Ref<eng::Node>& child : cells[4]->getChildren())
        if (shows(child.get(), "moyu_lock.png") && child->getChildrenCount() == 0) lockWithoutPercent = true;
    EXPECT_TRUE(lockWithoutPercent);
}

TEST_F(ModePagesTest, OnTheDifficultyPanelASlideOfAnyLengthChoosesTheCellUnderItsEnd) {
    state()->m_curMode = 100002;
    MenuPageLayer* pages = openPages();
    pages->doTouchModelPanel(100002);
    const eng::Vec2 four = worldOf(pages->m_diffictCells[2].get());
    // The touch starts 200 across and 150 up from the cell, a slide of 250 points. On the mode
    // pages, where 30 is the limit, it would not count as a tap.
    m_harness->touchDown(0, four.x + 200.f, four.y + 150.f);
    m_harness->touchMove(0, four.x, four.y);
    m_harness->touchUp(0, four.x, four.y);
    m_harness->frame();
    EXPECT_NE(layerOf<ChooseHeroScene>(), nullptr);
    EXPECT_EQ(state()->m_curDifficulty, 4);
}

TEST_F(ModePagesTest, ReturningAfterARunOpensTheDifficultiesOfTheModePlayed) {
    state()->m_curMode = 100001;
    // Nothing is tapped here: with this flag set, the new menu goes to the difficulties of
    // m_curMode by itself.
    HelloWorld::m_isShowDifficult = true;
    MenuPageLayer* pages = openPages();
    EXPECT_FALSE(pages->m_isPageList);
    EXPECT_EQ(pages->m_diffictCells.size(), 5u);
    EXPECT_NE(pages->getChildByTag(2000), nullptr);
    EXPECT_FALSE(mainMenu()->getChildByTag(HelloWorld::kTagMore)->isVisible());
    // The switch brings the other menu up at its mode view, the buttons back.
    mainMenu()->m_isTouchEnabled = true;
    tapNode(mainMenu()->getChildByTag(HelloWorld::kTagMenuStyle));
    EXPECT_TRUE(mainMenu()->getChildByTag(HelloWorld::kTagMore)->isVisible());
}
