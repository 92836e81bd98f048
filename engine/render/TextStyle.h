#pragma once
// How a run of system-font text is to be laid out and inked.
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TextStyle {
    std::string fontFile;          // TTF/TTC file (full path)
    // Tried in order, per glyph, where the main font has none; may be empty.
    std::vector<std::string> fallbackFontFiles;
    float fontSize = 12.f;         // points = pixels
    Color4B color = Color4B::WHITE;
    // Box: 0 means "fit the text" on that axis; a width wraps the lines.
    Size dimensions;
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    int outlineSize = 0;           // 0: no outline
    Color4B outlineColor = Color4B::BLACK;
    bool shadow = false;
    Color4B shadowColor = Color4B(0, 0, 0, 128);
    Vec2 shadowOffset{2.f, -2.f};  // points, y up
};

} // namespace eng
