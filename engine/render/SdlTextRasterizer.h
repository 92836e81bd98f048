#pragma once
// Lays out and inks system-font text with SDL_ttf: line breaks, word wrap at
// spaces (and between CJK characters) to the box width, alignment in the
// box, outline and shadow. Where the main font has no glyph the fallback
// font draws it. Keeps its opened fonts for the life of the process.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/TextStyle.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

class SdlTextRasterizer {
public:
    static SdlTextRasterizer& shared();
    ~SdlTextRasterizer();

    // The box the text occupies: the dimensions where given, else the
    // extent of the lines (plus outline and shadow).
    Size measure(const std::string& text, const TextStyle& style);
    // RGBA8 pixels of the box (rounded up), top row first; false when the
    // font cannot be opened or the box is empty.
    bool render(const std::string& text, const TextStyle& style, int& width, int& height,
                std::vector<uint8_t>& rgba);

    // Whether a font file opens (size 12).
    bool canOpen(const std::string& fontFile);

private:
    struct Run {
        TTF_Font* font;
        TTF_Font* outlineFont;
        std::string utf8;
        int width;
    };
    struct Line {
        std::vector<Run> runs;
        int width = 0;
    };
    struct Layout {
        std::vector<Line> lines;
        int lineHeight = 0;
        int ascent = 0;
        int pad = 0;            // outline margin on every side
        int shadowX = 0, shadowY = 0;   // pixels, y down
        float boxWidth = 0, boxHeight = 0;
        bool ok = false;
    };

    SdlTextRasterizer() = default;
    TTF_Font* font(const std::string& file, int size, int outline);
    Layout layout(const std::string& text, const TextStyle& style);
    // fonts[0] is the main font, the rest its fallbacks in order; outlines
    // holds their outlined twins (null where there is no outline).
    Line makeLine(const std::vector<uint32_t>& cps, size_t begin, size_t end, const std::vector<TTF_Font*>& fonts,
                  const std::vector<TTF_Font*>& outlines);

    bool m_ready = false;
    bool m_failed = false;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> m_fonts;
};

// UTF-8 to code points; bad bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& text);
std::string encodeUtf8(const std::vector<uint32_t>& cps, size_t begin, size_t end);

} // namespace eng
