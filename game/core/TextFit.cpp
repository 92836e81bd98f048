/*
 * Takes the tighter of the width and height ratios as one even scale, leaving fitting nodes
 * untouched.
 */
#include "game/core/TextFit.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace textfit {

bool shrinkToBox(eng::Node* text, float width, float height) {
    if (!text) return false;
    const eng::Size s = text->getContentSize();
    float scale = 1.f;
    if (width > 0.f && s.width > width) scale = std::min(scale, width / s.width);
    // 300 by 50 text in a 200 by 40 box: min(0.667, 0.8) = 0.667.
    if (height > 0.f && s.height > height) scale = std::min(scale, height / s.height);
    if (scale >= 1.f) return false;
    text->setScale(scale);
    return true;
}

bool shrinkToWidth(eng::Node* text, float width) { return shrinkToBox(text, width, 0.f); }

} // namespace textfit
