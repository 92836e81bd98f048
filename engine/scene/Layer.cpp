/*
 * Makes a node as large as the Director's visible area, placed by its bottom-left corner but
 * turning and scaling about its centre.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace eng {

Layer* Layer::create() {
    return makeObject<Layer>([](Layer* l) { return l->init(); });
}

bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

} // namespace eng
