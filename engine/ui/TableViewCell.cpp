/*
 * Builds a cell anchored at its bottom-left corner, so its position is that corner.
 */
#include "engine/ui/TableViewCell.h"

namespace eng {

TableViewCell* TableViewCell::create() {
    return makeObject<TableViewCell>([](TableViewCell* c) { return c->init(); });
}

bool TableViewCell::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.f, 0.f});
    return true;
}

} // namespace eng
