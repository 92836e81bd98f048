#pragma once
// Told about taps on a TableView's cells: highlight when a finger comes down
// on a cell, unhighlight when it lifts or starts to scroll, touched when it
// lifted without scrolling; and about cells leaving for the reuse queue.
#include "engine/ui/ScrollViewDelegate.h"

namespace eng {

class TableView;
class TableViewCell;

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

} // namespace eng
