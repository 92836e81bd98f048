/*
 * Drags and jumps between the pages of a view and checks the current index, the content offset and
 * the turn events. Pages lie side by side, so page n is shown at offset -400 * n. A drag past the
 * threshold starts a slide to the next page, and the index changes only when that slide is done,
 * which is why the tests let half a second pass before reading it.
 */
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

// Three pages of 400 x 300 in a view at (100, 200) that turns past 80 points.
struct PageViewTest : UiFixture {
    void SetUp() override {
        UiFixture::SetUp();
        pages = PageView::create();
        // The pages get no size of their own below; they take on the size of the view.
        pages->setContentSize({400, 300});
        pages->setPosition(100, 200);
        pages->setCustomScrollThreshold(80.f);
        pages->setSwallowTouches(false);
        for (int i = 0; i < 3; ++i) {
            Layout* page = Layout::create();
            page->setTag(i);
            pages->addPage(page);
        }
        // Notes the index as it stands when the event arrives, so the view must have updated it
        // before telling its listeners.
        pages->addEventListener([this](Object*, PageView::EventType) { turns.push_back(pages->getCurrentPageIndex()); });
        scene->addChild(pages);
    }

    PageView* pages = nullptr;
    std::vector<ssize_t> turns;
};

TEST_F(PageViewTest, TurnsPastItsThresholdAndSpringsBackBelowIt) {
    EXPECT_EQ(pages->getPage(1)->getPosition(), Vec2(400, 0));
    EXPECT_EQ(pages->getPage(1)->getContentSize(), Size(400, 300));

    // 100 points is past the threshold of 80, so the view turns to page 1 and comes to rest at
    // -400.
    h.drag(400, 350, 300, 350, 0.3);   // 100 points to the left
    h.advance(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getContentOffset().x, -400.f);
    EXPECT_EQ(turns, std::vector<ssize_t>{1});

    h.touchDown(0, 400, 350);   // 60 points: not enough
    h.frame();
    h.touchMove(0, 370, 350);
    h.touchMove(0, 340, 350);
    // From -400, 60 points to the left give -460. No frame runs between the moves and this check,
    // so the offset has to change as the touch arrives.
    EXPECT_FLOAT_EQ(pages->getContentOffset().x, -460.f) << "the page follows the finger";
    h.touchUp(0, 340, 350);
    h.advance(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getContentOffset().x, -400.f);

    h.drag(300, 350, 400, 350, 0.3);   // back to the right
    h.advance(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    // The drag that sprang back added no entry, since the page did not change.
    EXPECT_EQ(turns, (std::vector<ssize_t>{1, 0}));

    h.drag(300, 350, 450, 350, 0.3);   // nothing before the first page
    // The offset is held at 0 right after the drag, so the first page cannot be pulled away from
    // the edge.
    EXPECT_FLOAT_EQ(pages->getContentOffset().x, 0.f);
    h.advance(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_EQ(turns.size(), 2u);
}

TEST_F(PageViewTest, JumpsAtOnceAndKeepsTheIndexValid) {
    pages->setCurrentPageIndex(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(pages->getContentOffset().x, -800.f);
    // There is no page 7; the index stays on 2, the last one.
    pages->setCurrentPageIndex(7);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    // Removing the current last page moves the index back to one that still exists.
    pages->removePageAtIndex(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(pages->getPages().size(), 2u);
    pages->scrollToPage(0);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1) << "still sliding";
    h.advance(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
}

TEST_F(PageViewTest, AButtonOnAPageGivesWayToADrag) {
    addFrame("cell.png", 100, 100);
    Button* b = Button::create("cell.png", "", "", Widget::TextureResType::PLIST);
    // With the view at (100, 200) the button's centre is at (300, 350) in the world, where the tap
    // and the drag begin.
    b->setPosition(200, 150);
    std::vector<Widget::TouchEventType> events;
    b->addTouchEventListener([&](Object*, Widget::TouchEventType t) { events.push_back(t); });
    pages->getPage(0)->addChild(b);

    h.tap(300, 350);
    EXPECT_EQ(events.back(), Widget::TouchEventType::ENDED);
    events.clear();
    // The touch starts on the button, but at 150 points the view takes it over: the button is
    // cancelled and the page turns.
    h.drag(300, 350, 150, 350, 0.3);
    EXPECT_EQ(events.back(), Widget::TouchEventType::CANCELED);
    h.advance(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
}

} // namespace
} // namespace eng::test
