#pragma once
// A full-screen container for a screen's content. Its position names its
// bottom-left corner (the anchor is ignored for placement).
#include "engine/scene/Node.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

} // namespace eng
