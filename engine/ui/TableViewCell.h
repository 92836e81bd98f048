#pragma once
// One row of a TableView. The table places it (anchor at its bottom-left)
// and gives it its index; cells that scroll out of sight are kept for reuse
// (TableView::dequeueCell) with their children left as they were.
#include <sys/types.h>

#include "engine/scene/Node.h"

namespace eng {

class TableViewCell : public Node {
public:
    static constexpr ssize_t kInvalidIndex = -1;

    static TableViewCell* create();
    bool init() override;

    ssize_t getIdx() const { return m_idx; }
    void setIdx(ssize_t idx) { m_idx = idx; }
    // Forgets its index; called when the cell goes back to the queue.
    void reset() { m_idx = kInvalidIndex; }

private:
    ssize_t m_idx = kInvalidIndex;
};

} // namespace eng
