/*
 * Scrolls a list of cells, building them for the part in sight and reusing those that leave it.
 * updateLayout asks the data source for the count and sizes and derives the positions; each move
 * then goes through moveContainerTo, where updateCellsInSight recycles cells that left and asks
 * for those that entered. Recycled cells wait in m_cellsFreed until dequeueCell hands them out.
 * Scrolling builds no cells before the first reloadData, which sets m_loaded. Taps are followed
 * through m_touchedCell, which is dropped when a drag begins or its cell is recycled.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"

namespace eng {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size) {
    return makeObject<TableView>([&](TableView* t) {
        if (!t->init()) return false;
        t->m_dataSource = dataSource;
        t->setContentSize(size);
        // The data source is asked for count and sizes here already, so it must be able to answer
        // before create returns.
        t->updateLayout();
        return true;
    });
}

bool TableView::init() {
    if (!ScrollView::init()) return false;
    m_direction = Direction::VERTICAL;
    m_bounce = true;
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    // Kept twice: this pointer serves the cell events, the one in the base class the scroll
    // events.
    m_tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == m_fillOrder) return;
    m_fillOrder = order;
    if (m_loaded) reloadData();
}

void TableView::setInnerContainerSize(const Size& size) {
    // Exactly the cells' extent; a short table keeps its top at the view's top.
    Size old = m_container->getContentSize();
    Vec2 pos = m_container->getPosition();
    m_container->setContentSize(size);
    pos.y += old.height - size.height;
    // With cells 60 high in all and a view 100 high, the clamp gives y = 40, which puts the
    // container's top at 100.
    moveContainerTo(clampOffset(pos));
}

void TableView::updateLayout() {
    m_cellSizes.clear();
    // Holds one entry more than there are cells: heights 40, 60 and 50 give 0, 40, 100, 150, where
    // entry i is the start of cell i and the last one the full extent.
    m_positions.assign(1, 0.f);
    ssize_t n = m_dataSource ? m_dataSource->numberOfCellsInTableView(this) : 0;
    if (n < 0) {
        logError("TableView: the data source answered %zd cells; showing none", n);
        n = 0;
    }
    for (ssize_t i = 0; i < n; ++i) {
        Size s = m_dataSource->tableCellSizeForIndex(this, i);
        m_cellSizes.push_back(s);
        m_positions.push_back(m_positions.back() + (isHorizontal() ? s.width : s.height));
    }
    float extent = m_positions.back();
    // This also moves the container and so fills a loaded table; sizes and positions have to be
    // complete before it.
    setInnerContainerSize(isHorizontal() ? Size(extent, m_contentSize.height) : Size(m_contentSize.width, extent));
}

Vec2 TableView::offsetFromIndex(ssize_t idx) const {
    float p = m_positions[idx];
    if (isHorizontal()) return {p, 0.f};
    // Filling starts at the container's top while y grows upwards: with heights 40, 60 and 50,
    // cell 1 sits at 150 - 40 - 60 = 50.
    if (m_fillOrder == VerticalFillOrder::TOP_DOWN)
        return {0.f, m_container->getContentSize().height - p - m_cellSizes[idx].height};
    return {0.f, p};
}

void TableView::reloadData() {
    m_touchedCell = nullptr;
    std::vector<Ref<TableViewCell>> used;
    // The list is emptied before updateLayout, because on a loaded table that call already asks
    // for new cells and must not find the old ones.
    used.swap(m_cellsUsed);
    for (auto& cell : used) {
        if (m_tableDelegate) m_tableDelegate->tableCellWillRecycle(this, cell);
        m_cellsFreed.push_back(cell);
        cell->reset();
        if (cell->getParent()) cell->removeFromParentAndCleanup(true);
    }
    updateLayout();
    // m_loaded is still false during the first updateLayout, so the first cells are built only
    // once the start offset is set.
    if (!m_loaded) {
        m_loaded = true;
        // A fresh table shows the top (or the left) of its content.
        Vec2 start = isHorizontal() ? Vec2(maxContainerOffset().x, 0.f) : Vec2(0.f, minContainerOffset().y);
        m_container->setPosition(start);
    }
    moveContainerTo(getContentOffset());
}

void TableView::moveContainerTo(const Vec2& offset) {
    m_container->setPosition(offset);
    // Cells are brought up to date first, so the delegate finds those for the new offset.
    updateCellsInSight();
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

void TableView::updateCellsInSight() {
    if (!m_loaded || m_updating || !m_dataSource) return;
    // Data source and delegate calls below may move the container; the flag keeps such a move from
    // re-entering while the cell list is changing.
    m_updating = true;
    Ref<TableView> keep(this);
    ssize_t n = getNumberOfCells();
    ssize_t first = 0, last = -1;
    if (n > 0) {
        // The part of the container in sight, measured from where filling starts.
        float a, b;
        Vec2 off = getContentOffset();
        if (isHorizontal()) {
            a = -off.x;
            b = a + m_contentSize.width;
        } else {
            float lo = -off.y, hi = lo + m_contentSize.height;
            if (m_fillOrder == VerticalFillOrder::TOP_DOWN) {
                float h = m_container->getContentSize().height;
                a = h - hi;
                b = h - lo;
            } else {
                a = lo;
                b = hi;
            }
        }
        // Finds the first cell ending after a and the last one starting before b, so cells that
        // only touch an edge are left out. With heights 40, 60 and 50, the range 0 to 50 gives
        // first = 0 and last = 1.
        first = std::upper_bound(m_positions.begin() + 1, m_positions.end(), a) - (m_positions.begin() + 1);
        last = (std::lower_bound(m_positions.begin(), m_positions.end() - 1, b) - m_positions.begin()) - 1;
        first = std::clamp<ssize_t>(first, 0, n - 1);
        last = std::clamp<ssize_t>(last, -1, n - 1);
    }
    std::vector<Ref<TableViewCell>> gone;
    for (auto& cell : m_cellsUsed)
        if (cell->getIdx() < first || cell->getIdx() > last) gone.push_back(cell);
    // Recycling comes before inserting, so the data source can reuse these cells for the new
    // indexes. It walks a separate list because recycle erases from m_cellsUsed.
    for (auto& cell : gone) recycle(cell);
    for (ssize_t i = first; i <= last; ++i)
        if (!cellAtIndex(i)) insertCell(i);
    m_updating = false;
}

void TableView::recycle(TableViewCell* cell) {
    Ref<TableViewCell> keep(cell);
    // The delegate is told while the cell is still listed and not yet reset.
    if (m_tableDelegate) m_tableDelegate->tableCellWillRecycle(this, cell);
    std::erase_if(m_cellsUsed, [cell](const Ref<TableViewCell>& c) { return c.get() == cell; });
    if (m_touchedCell.get() == cell) m_touchedCell = nullptr;
    m_cellsFreed.emplace_back(cell);
    cell->reset();
    if (cell->getParent()) cell->removeFromParentAndCleanup(true);
}

void TableView::insertCell(ssize_t idx) {
    TableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx);
    if (!cell) {
        logWarning("TableView: no cell for index %zd", idx);
        // The index stays without a cell; while it is in sight, the next move of the container
        // asks for it again.
        return;
    }
    Ref<TableViewCell> keep(cell);
    // The data source may return a cell that is still listed, so it leaves both lists before it is
    // entered again.
    std::erase_if(m_cellsFreed, [cell](const Ref<TableViewCell>& c) { return c.get() == cell; });
    std::erase_if(m_cellsUsed, [cell](const Ref<TableViewCell>& c) { return c.get() == cell; });
    cell->setIdx(idx);
    cell->setAnchorPoint({0.f, 0.f});
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != m_container) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        m_container->addChild(cell);
    }
    auto at = std::find_if(m_cellsUsed.begin(), m_cellsUsed.end(),
                           [idx](const Ref<TableViewCell>& c) { return c->getIdx() > idx; });
    // Keeps m_cellsUsed sorted by index: cell 2 goes between 1 and 3.
    m_cellsUsed.insert(at, cell);
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
    for (const auto& cell : m_cellsUsed)
        if (cell->getIdx() == idx) return cell.get();
    return nullptr;
}

// The size is not asked for again, so a cell whose size changes needs reloadData.
void TableView::updateCellAtIndex(ssize_t idx) {
    if (idx < 0 || idx >= getNumberOfCells() || !m_dataSource) return;
    if (TableViewCell* old = cellAtIndex(idx)) recycle(old);
    insertCell(idx);
}

TableViewCell* TableView::dequeueCell() {
    if (m_cellsFreed.empty()) return nullptr;
    // Handed to the caller through the release pool, like a new cell.
    TableViewCell* cell = m_cellsFreed.front().get();
    // Retained before the erase below drops the list's reference.
    cell->retain();
    cell->autorelease();
    m_cellsFreed.erase(m_cellsFreed.begin());
    return cell;
}

// ---- taps on cells ---------------------------------------------------------------------

TableViewCell* TableView::cellAtPoint(const Vec2& world) const {
    Vec2 p = m_container->convertToNodeSpace(world);
    for (const auto& cell : m_cellsUsed) {
        // The hit area is the size the data source gave, not the cell node's own size.
        const Size& s = m_cellSizes[cell->getIdx()];
        if (Rect(cell->getPosition(), s).containsPoint(p)) return cell.get();
    }
    return nullptr;
}

void TableView::handlePress(Touch* touch) {
    ScrollView::handlePress(touch);
    m_touchedCell = cellAtPoint(touch->getLocation());
    if (m_touchedCell && m_tableDelegate) m_tableDelegate->tableCellHighlight(this, m_touchedCell);
}

void TableView::handleMove(Touch* touch) {
    ScrollView::handleMove(touch);
    // Tested after the base class has scrolled, since that may have recycled the cell. Giving the
    // cell up here means the later release reports no tap.
    if (m_touchedCell && isTouchMoved()) {
        Ref<TableViewCell> cell = std::move(m_touchedCell);
        m_touchedCell = nullptr;
        if (m_tableDelegate) m_tableDelegate->tableCellUnhighlight(this, cell);
    }
}

void TableView::handleRelease(Touch* touch) {
    // Taken before the base call, which may move the container and recycle the cell.
    Ref<TableViewCell> cell = std::move(m_touchedCell);
    m_touchedCell = nullptr;
    bool moved = isTouchMoved();
    ScrollView::handleRelease(touch);
    if (!cell || !m_tableDelegate) return;
    m_tableDelegate->tableCellUnhighlight(this, cell);
    if (!moved && cell->getIdx() != TableViewCell::kInvalidIndex) m_tableDelegate->tableCellTouched(this, cell);
}

void TableView::handleCancel(Touch* touch) {
    Ref<TableViewCell> cell = std::move(m_touchedCell);
    m_touchedCell = nullptr;
    // A cancel ends the scroll as a release does, with its spring back or glide, but sends no
    // tableCellTouched.
    ScrollView::handleRelease(touch);
    if (cell && m_tableDelegate) m_tableDelegate->tableCellUnhighlight(this, cell);
}

} // namespace eng
