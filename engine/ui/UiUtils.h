#pragma once
// Small checks shared by the touch handling of menus and widgets.
#include "engine/scene/Node.h"

namespace eng {

// The node and every ancestor are visible.
inline bool isVisibleInTree(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

} // namespace eng
