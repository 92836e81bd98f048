/*
 * Fills a vertical list with rows of known height and checks where they land and how the list
 * scrolls. Rows hang from the top edge in a container whose y axis points up, so each later row
 * has a smaller y. Adding, inserting, removing and changing the gravity all move the rows before
 * the next read, with no frame run in between. The second test then drags a list longer than its
 * view and watches its offset.
 */
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

struct ListViewTest : UiFixture {
    void SetUp() override {
        UiFixture::SetUp();
        list = ListView::create();
        list->setContentSize({300, 500});
        list->setPosition(100, 100);
        list->setItemsMargin(10);
        scene->addChild(list);
    }
    Layout* row(float height, float width = 300) {
        Layout* r = Layout::create();
        r->setContentSize({width, height});
        return r;
    }

    ListView* list = nullptr;
};

TEST_F(ListViewTest, StacksItemsFromTheTopWithTheMargin) {
    Layout* a = row(100);
    Layout* b = row(100);
    list->pushBackCustomItem(a);
    list->pushBackCustomItem(b);
    // Positions are lower left corners: 500 - 100 = 400, then 400 - 10 - 100 = 290.
    EXPECT_EQ(a->getPosition(), Vec2(0, 400));
    EXPECT_EQ(b->getPosition(), Vec2(0, 290));

    Layout* first = row(50);
    list->insertCustomItem(first, 0);
    EXPECT_EQ(first->getPosition(), Vec2(0, 450));
    // The new row takes 50 and the margin 10, which pushes this one down by 60, from 400 to 340.
    EXPECT_EQ(a->getPosition(), Vec2(0, 340));
    list->removeItem(0);
    EXPECT_EQ(a->getPosition(), Vec2(0, 400));
    EXPECT_EQ(list->getItems().size(), 2u);

    // Centred across by default, or to one side.
    Layout* narrow = row(100, 100);
    list->pushBackCustomItem(narrow);
    // Centred: (300 - 100) / 2 = 100. To the right it becomes 300 - 100 = 200, and y stays the
    // same.
    EXPECT_EQ(narrow->getPosition(), Vec2(100, 180));
    list->setGravity(ListView::Gravity::RIGHT);
    EXPECT_EQ(narrow->getPosition(), Vec2(200, 180));

    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_TRUE(list->getInnerContainer()->getChildren().empty());
}

TEST_F(ListViewTest, ALongListScrollsAndBouncesBack) {
    for (int i = 0; i < 10; ++i) list->pushBackCustomItem(row(100));
    // Ten rows of 100 and the nine margins between them: 1000 + 90.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 1090.f);
    float top = list->getContentOffset().y;
    EXPECT_FLOAT_EQ(top, 500.f - 1090.f) << "starts at the top";

    h.drag(200, 200, 200, 400, 0.5);
    h.advance(2.0);
    // Dragging up raises the offset and shows later rows. The bound stays below the 200 points
    // dragged and leaves the exact resting place open.
    EXPECT_GT(list->getContentOffset().y, top + 150.f);

    list->jumpToTop();
    list->setBounceEnabled(true);
    // Dragging down at the top lowers the offset beyond its limit. With bounce it springs back
    // within the second; without it the offset never leaves the limit.
    h.drag(200, 400, 200, 200, 0.3);
    EXPECT_LT(list->getContentOffset().y, top) << "pulled past the top";
    h.advance(1.0);
    EXPECT_FLOAT_EQ(list->getContentOffset().y, top);

    list->setBounceEnabled(false);
    h.drag(200, 400, 200, 200, 0.3);
    EXPECT_FLOAT_EQ(list->getContentOffset().y, top) << "no bounce: stops at the end";
}

} // namespace
} // namespace eng::test
