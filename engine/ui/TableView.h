#pragma once
// A scrolling list of cells from a data source that only holds the cells in
// sight: scrolling brings new cells from the data source and sends those
// that left into a queue the data source reuses (dequeueCell). Vertical
// tables fill from the top down (cell 0 at the top) or from the bottom up
// (cell 0 at the bottom); either way a fresh table shows the top of its
// content. Bounce and gliding as in ScrollView (bounce on by default).
#include <sys/types.h>

#include <vector>

#include "engine/ui/ScrollView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

namespace eng {

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    // The data source is asked for sizes at once; cells come with reloadData.
    static TableView* create(TableViewDataSource* dataSource, const Size& size);
    bool init() override;

    void setDataSource(TableViewDataSource* source) { m_dataSource = source; }
    TableViewDataSource* getDataSource() const { return m_dataSource; }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return m_tableDelegate; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return m_fillOrder; }

    // Asks the data source again for everything; the offset is kept (a table
    // loaded for the first time starts at the top).
    void reloadData();
    // The cell shown for an index, or null when it is not in sight.
    TableViewCell* cellAtIndex(ssize_t idx) const;
    // Asks the data source for that cell again.
    void updateCellAtIndex(ssize_t idx);
    // A cell from the reuse queue, or null.
    TableViewCell* dequeueCell();

    ssize_t getNumberOfCells() const { return static_cast<ssize_t>(m_cellSizes.size()); }
    const std::vector<Ref<TableViewCell>>& getCellsInSight() const { return m_cellsUsed; }
    size_t getQueuedCellCount() const { return m_cellsFreed.size(); }

    void setInnerContainerSize(const Size& size) override;

protected:
    void moveContainerTo(const Vec2& offset) override;
    void handlePress(Touch* touch) override;
    void handleMove(Touch* touch) override;
    void handleRelease(Touch* touch) override;
    void handleCancel(Touch* touch) override;

private:
    void updateLayout();
    // Where a cell's bottom-left lies in the container.
    Vec2 offsetFromIndex(ssize_t idx) const;
    ssize_t indexFromOffset(float containerPos) const;
    void updateCellsInSight();
    void recycle(TableViewCell* cell);
    void insertCell(ssize_t idx);
    TableViewCell* cellAtPoint(const Vec2& world) const;
    bool isHorizontal() const { return m_direction == Direction::HORIZONTAL; }

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_tableDelegate = nullptr;
    VerticalFillOrder m_fillOrder = VerticalFillOrder::BOTTOM_UP;
    std::vector<Size> m_cellSizes;
    std::vector<float> m_positions;   // along the scrolling axis from the fill start; one more than cells
    std::vector<Ref<TableViewCell>> m_cellsUsed;   // by index
    std::vector<Ref<TableViewCell>> m_cellsFreed;
    Ref<TableViewCell> m_touchedCell;
    bool m_loaded = false;
    bool m_updating = false;
};

} // namespace eng
