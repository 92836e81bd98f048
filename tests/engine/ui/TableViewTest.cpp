/*
 * Shows a table of 100 rows through a window of 320 points and checks that cells exist only for
 * the rows in sight. The data source hands out a queued cell if there is one and makes a new one
 * otherwise, counting both, so the counts reveal whether scrolling reuses cells. The same object
 * is the delegate and journals highlights and touches. Expected rows are worked out from the
 * scroll offset apart from the table's own bookkeeping.
 */
#include <set>
#include <string>
#include <vector>

#include "engine/ui/TableView.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

constexpr float kRow = 50.f;

// 100 rows of 50 points; journals what the table asks and tells.
struct Rows : TableViewDataSource, TableViewDelegate {
    ssize_t count = 100;
    int created = 0;
    int reused = 0;
    std::vector<std::string> journal;

    Size cellSizeForTable(TableView*) override { return {300, kRow}; }
    ssize_t numberOfCellsInTableView(TableView*) override { return count; }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
        // Null when no cell is queued; then a new one is made.
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
            // A reused cell still carries what its former row put in it, so it is emptied before
            // it is filled again.
            cell->removeAllChildren();
        } else {
            ++created;
            cell = TableViewCell::create();
        }
        // The data source sets the tag and the table keeps the index. Comparing them later shows
        // whether a cell was set up for the row it stands for.
        cell->setTag(static_cast<int>(idx));
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* c) override { note("touched", c); }
    void tableCellHighlight(TableView*, TableViewCell* c) override { note("highlight", c); }
    void tableCellUnhighlight(TableView*, TableViewCell* c) override { note("unhighlight", c); }
    void note(const char* what, TableViewCell* c) { journal.push_back(std::string(what) + " " + std::to_string(c->getIdx())); }
};

struct TableViewTest : UiFixture {
    // A 300 x 320 table at (100, 100): six and a bit rows in sight.
    TableView* table(TableView::VerticalFillOrder order) {
        TableView* t = TableView::create(&rows, {300, 320});
        t->setDirection(ScrollView::Direction::VERTICAL);
        t->setVerticalFillOrder(order);
        t->setDelegate(&rows);
        t->setPosition(100, 100);
        scene->addChild(t);
        // Comes last, so that the cells are built with the direction, fill order and delegate
        // already in place.
        t->reloadData();
        return t;
    }
    std::set<ssize_t> indicesInSight(TableView* t) {
        std::set<ssize_t> out;
        for (const auto& c : t->getCellsInSight()) out.insert(c->getIdx());
        return out;
    }
    // The rows a view onto [top - 320, top] of the content from its top must show.
    static std::set<ssize_t> expected(float fromTop) {
        std::set<ssize_t> out;
        // The comparisons are strict, so a row that only touches an edge is not in sight. From 0,
        // rows 0 to 6 qualify, as 6 * 50 = 300 is below 320 and 7 * 50 = 350 is not. The count of
        // 100 is fixed here and does not follow `rows.count`.
        for (ssize_t i = 0; i < 100; ++i)
            if (i * kRow < fromTop + 320.f && (i + 1) * kRow > fromTop) out.insert(i);
        return out;
    }

    Rows rows;
};

TEST_F(TableViewTest, OnlyTheRowsInSightExistAndScrollingReusesThem) {
    TableView* t = table(TableView::VerticalFillOrder::TOP_DOWN);
    EXPECT_EQ(indicesInSight(t), expected(0));
    EXPECT_EQ(rows.created, 7);
    TableViewCell* top = t->cellAtIndex(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->convertToWorldSpace({0, 0}), Vec2(100, 100 + 320 - kRow)) << "row 0 at the top";

    // A slow drag up by 400 points shows rows further down.
    h.drag(200, 150, 200, 550, 1.0);
    h.advance(2.0);
    // The least offset is the top of the list, 320 - 5000 = -4680, so the difference is the
    // distance scrolled. It is measured because the list need not stop where the finger did.
    float fromTop = t->getContentOffset().y - t->minContainerOffset().y;
    EXPECT_GT(fromTop, 350.f);
    EXPECT_EQ(indicesInSight(t), expected(fromTop));
    // A window of 320 points can touch at most eight rows of 50, so nine cells leave one to spare.
    EXPECT_LE(rows.created, 9) << "rows scrolled away are reused";
    EXPECT_GT(rows.reused, 0);
    for (const auto& c : t->getCellsInSight()) EXPECT_EQ(c->getTag(), c->getIdx());

    t->setContentOffset({0, 0});   // the bottom
    // 5000 - 320 = 4680 from the top, which leaves rows 93 to 99 in sight.
    EXPECT_EQ(indicesInSight(t), expected(100 * kRow - 320.f));
    EXPECT_LE(rows.created, 9);
    EXPECT_EQ(t->cellAtIndex(0), nullptr);
    // Each cell ever made is either in sight or queued; none is lost or held twice.
    EXPECT_EQ(static_cast<int>(t->getCellsInSight().size() + t->getQueuedCellCount()), rows.created);
}

TEST_F(TableViewTest, BottomUpFillingStartsAtTheTopOfTheContent) {
    TableView* t = table(TableView::VerticalFillOrder::BOTTOM_UP);
    // Row 0 lies at the bottom here, so the view opens on the highest index.
    EXPECT_NE(t->cellAtIndex(99), nullptr);
    EXPECT_EQ(t->cellAtIndex(0), nullptr);
    EXPECT_EQ(t->cellAtIndex(99)->convertToWorldSpace({0, 0}), Vec2(100, 100 + 320 - kRow));

    // A short table keeps its rows at the top too.
    rows.count = 2;
    t->reloadData();
    EXPECT_EQ(indicesInSight(t), (std::set<ssize_t>{0, 1}));
    EXPECT_EQ(t->cellAtIndex(1)->convertToWorldSpace({0, 0}), Vec2(100, 100 + 320 - kRow));
    // Two rows fill only 100 of the 320 points. They hang from the top edge, and the empty space
    // is below them.
    EXPECT_EQ(t->cellAtIndex(0)->convertToWorldSpace({0, 0}), Vec2(100, 100 + 320 - 2 * kRow));
}

TEST_F(TableViewTest, ATapTouchesItsCellAndADragDoesNot) {
    TableView* t = table(TableView::VerticalFillOrder::TOP_DOWN);
    // 75 points below the top edge is the middle of row 1, which spans 50 to 100.
    h.tap(200, 100 + 320 - 75);   // row 1
    EXPECT_EQ(rows.journal, (std::vector<std::string>{"highlight 1", "unhighlight 1", "touched 1"}));

    rows.journal.clear();
    h.drag(200, 100 + 320 - 75, 200, 100 + 320 - 35, 0.3);
    // The 40 point drag takes the highlight away and reports no touch.
    EXPECT_EQ(rows.journal, (std::vector<std::string>{"highlight 1", "unhighlight 1"}));

    // Each request raises exactly one of the two counters, so their sum is the number of times the
    // table has asked for a cell.
    int before = rows.created + rows.reused;
    t->updateCellAtIndex(t->getCellsInSight().front()->getIdx());
    EXPECT_EQ(rows.created + rows.reused, before + 1) << "asks the data source again";
}

TEST_F(TableViewTest, BouncesBackPastTheEnds) {
    TableView* t = table(TableView::VerticalFillOrder::TOP_DOWN);
    float top = t->minContainerOffset().y;
    h.drag(200, 300, 200, 100, 0.3);   // pulls the top of the list down into the view
    // At the top the offset is already at its least, so a smaller value means that the list is
    // pulled past its end.
    EXPECT_LT(t->getContentOffset().y, top);
    h.advance(1.0);
    EXPECT_FLOAT_EQ(t->getContentOffset().y, top);
    EXPECT_EQ(indicesInSight(t), expected(0));
}

} // namespace
} // namespace eng::test
