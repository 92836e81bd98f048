/*
 * Turns a string and a style into a box size or a buffer of RGBA pixels. Both measure and render
 * start with layout, which fetches fonts, decodes the text to code points and breaks it into
 * lines; makeLine splits each line into runs that share one font and measures them. render then
 * walks those runs, has SDL_ttf ink each one and blends the result into the buffer with composite.
 * The fonts come from a cache keyed by file, size and outline, which all calls share, so layouts
 * hold plain pointers into it.
 */
#include "engine/render/SdlTextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {

namespace {

bool isSpace(uint32_t c) { return c == ' ' || c == '\t'; }
// Scripts written without spaces may break between any two characters.
bool breaksAnywhere(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}

// Paints `surface`'s coverage in `color` over the buffer at (x, y).
void composite(SDL_Surface* glyphs, const Color4B& color, int x, int y, std::vector<uint8_t>& rgba, int width,
               int height) {
    SDL_Surface* s = glyphs;
    SDL_Surface* converted = nullptr;
    // The loop below takes coverage from the top byte of a 32-bit pixel, which is where ARGB8888
    // keeps alpha.
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!converted) return;
        s = converted;
    }
    SDL_LockSurface(s);
    for (int row = 0; row < s->h; ++row) {
        int dy = y + row;
        // Ink outside the buffer is clipped here, so callers may pass positions that are negative
        // or past the edge.
        if (dy < 0 || dy >= height) continue;
        const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + row * s->pitch);
        for (int col = 0; col < s->w; ++col) {
            int dx = x + col;
            if (dx < 0 || dx >= width) continue;
            uint32_t cover = src[col] >> 24;
            if (cover == 0) continue;
            float sa = cover / 255.f * (color.a / 255.f);
            uint8_t* d = rgba.data() + (static_cast<size_t>(dy) * width + dx) * 4;
            float da = d[3] / 255.f;
            // Source-over blending with straight alpha, hence the division by oa in mixc. White at
            // alpha 128 and full coverage over opaque black has sa 0.502 and oa 1, giving 128;
            // over an empty pixel oa equals sa, so the colour is stored undimmed.
            float oa = sa + da * (1.f - sa);
            // Both alphas can be zero when the colour is fully transparent, and mixc would then
            // divide by zero.
            if (oa <= 0.f) continue;
            auto mixc = [&](uint8_t sc, uint8_t dc) {
                return static_cast<uint8_t>(std::lround((sc * sa + dc * da * (1.f - sa)) / oa));
            };
            d[0] = mixc(color.r, d[0]);
            d[1] = mixc(color.g, d[1]);
            d[2] = mixc(color.b, d[2]);
            d[3] = static_cast<uint8_t>(std::lround(oa * 255.f));
        }
    }
    SDL_UnlockSurface(s);
    if (converted) SDL_FreeSurface(converted);
}

} // namespace

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    // A code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = p[i];
        uint32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out.push_back(0xFFFD); ++i; continue; }
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut short by the end of the text or by a byte that is no continuation
            // yields one U+FFFD and skips only its lead byte, so decoding picks up again at the
            // next byte: E2 82 41 gives U+FFFD, U+FFFD, 'A'.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) { bad = true; break; }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (bad) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp > 0x10FFFF ? 0xFFFD : cp);
        i += extra + 1;
    }
    return out;
}

// Encodes the half-open range [begin, end); an end past the last code point is clamped.
std::string encodeUtf8(const std::vector<uint32_t>& cps, size_t begin, size_t end) {
    std::string out;
    for (size_t i = begin; i < end && i < cps.size(); ++i) {
        uint32_t c = cps[i];
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

SdlTextRasterizer& SdlTextRasterizer::shared() {
    static auto* instance = new SdlTextRasterizer();   // fonts stay open for the process
    return *instance;
}

SdlTextRasterizer::~SdlTextRasterizer() {
    // Fonts die with the process; closing them here could run after SDL_ttf quit.
    m_fonts.clear();
}

// Returns the cached font or opens it, and null when it cannot be had. The outline is a setting on
// the open font itself, so each outline size gets its own entry rather than changing a font that
// others are using.
TTF_Font* SdlTextRasterizer::font(const std::string& file, int size, int outline) {
    if (file.empty() || size <= 0) return nullptr;
    if (!m_ready) {
        if (m_failed) return nullptr;
        // The host may have started SDL_ttf already. A failed start is remembered in m_failed and
        // not tried again.
        if (!TTF_WasInit() && TTF_Init() != 0) {
            logError("Text: SDL_ttf does not start: %s", TTF_GetError());
            m_failed = true;
            return nullptr;
        }
        m_ready = true;
    }
    auto key = std::make_tuple(file, size, outline);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    // Index 0 picks the first face of a collection file.
    TTF_Font* f = TTF_OpenFontIndex(file.c_str(), size, 0);
    if (!f) {
        logError("Text: cannot open font \"%s\": %s", file.c_str(), TTF_GetError());
    } else if (outline > 0) {
        TTF_SetFontOutline(f, outline);
    }
    m_fonts[key] = f;   // failures are remembered too, so the log says it once
    return f;
}

bool SdlTextRasterizer::canOpen(const std::string& fontFile) { return font(fontFile, 12, 0) != nullptr; }

// Splits [begin, end) into the longest stretches inked by one font and adds up their widths. Latin
// text followed by characters only a fallback has becomes two runs; an empty range gives a line
// with no runs and width 0. fonts[0] must not be null.
SdlTextRasterizer::Line SdlTextRasterizer::makeLine(const std::vector<uint32_t>& cps, size_t begin, size_t end,
                                                    const std::vector<TTF_Font*>& fonts,
                                                    const std::vector<TTF_Font*>& outlines) {
    // The font that inks one character: the main font when it has the glyph
    // (and always for ASCII), else the first fallback that has it.
    auto fontFor = [&](uint32_t cp) -> size_t {
        if (cp <= 0x7F || TTF_GlyphIsProvided32(fonts[0], cp)) return 0;
        for (size_t k = 1; k < fonts.size(); ++k)
            if (fonts[k] && TTF_GlyphIsProvided32(fonts[k], cp)) return k;
        // No font has the glyph, so the main font draws whatever it shows for a missing one.
        return 0;
    };
    Line line;
    size_t i = begin;
    while (i < end) {
        size_t which = fontFor(cps[i]);
        size_t j = i + 1;
        while (j < end && fontFor(cps[j]) == which) ++j;
        Run run;
        run.font = fonts[which];
        run.outlineFont = outlines[which];
        run.utf8 = encodeUtf8(cps, i, j);
        int w = 0, h = 0;
        // Widths come from the plain font even when there is an outline; the outline's extra room
        // is accounted for once, as the layout's pad.
        TTF_SizeUTF8(run.font, run.utf8.c_str(), &w, &h);
        run.width = w;
        line.width += w;
        line.runs.push_back(std::move(run));
        i = j;
    }
    return line;
}

SdlTextRasterizer::Layout SdlTextRasterizer::layout(const std::string& text, const TextStyle& style) {
    Layout out;
    // Rounds to whole pixels and never below 1, since font refuses size 0.
    int size = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    TTF_Font* main = font(style.fontFile, size, 0);
    if (!main) return out;
    // The two vectors stay parallel: makeLine uses one index for both, so a fallback that does not
    // open is left out of both.
    std::vector<TTF_Font*> fonts{main}, outlines{style.outlineSize > 0 ? font(style.fontFile, size, style.outlineSize) : nullptr};
    for (const std::string& file : style.fallbackFontFiles) {
        if (file.empty() || file == style.fontFile) continue;
        TTF_Font* f = font(file, size, 0);
        if (!f) continue;
        fonts.push_back(f);
        outlines.push_back(style.outlineSize > 0 ? font(file, size, style.outlineSize) : nullptr);
    }

    out.pad = std::max(0, style.outlineSize);
    if (style.shadow) {
        out.shadowX = static_cast<int>(std::lround(style.shadowOffset.x));
        // The style's offset has y up and the layout's has y down, so the default (2, -2) falls
        // two pixels right and two down.
        out.shadowY = static_cast<int>(std::lround(-style.shadowOffset.y));
    }
    // The text's share of the box: width 200 with outline 2 and a shadow 2 sideways leaves 200 - 4
    // - 2 = 194. Zero turns wrapping off.
    float wrapWidth = style.dimensions.width > 0
                          ? style.dimensions.width - 2.f * out.pad - static_cast<float>(std::abs(out.shadowX))
                          : 0.f;

    std::vector<uint32_t> cps = decodeUtf8(text);
    auto lineOf = [&](size_t b, size_t e) { return makeLine(cps, b, e, fonts, outlines); };
    auto trimmedEnd = [&](size_t b, size_t e) {
        while (e > b && isSpace(cps[e - 1])) --e;
        return e;
    };

    size_t paraStart = 0;
    // Runs one step past the last character so that the end of the text closes the final
    // paragraph. Text ending in a newline therefore gets an empty last line, and empty text gets
    // one empty line.
    for (size_t k = 0; k <= cps.size(); ++k) {
        if (k < cps.size() && cps[k] != '\n') continue;
        size_t paraEnd = k;
        if (paraEnd > paraStart && cps[paraEnd - 1] == '\r') --paraEnd;
        if (wrapWidth <= 0) {
            out.lines.push_back(lineOf(paraStart, paraEnd));
        } else {
            // Greedy wrap over tokens: a word with its trailing spaces, or
            // one character of a script that breaks anywhere.
            size_t lineStart = paraStart, t = paraStart;
            while (t < paraEnd) {
                size_t tokEnd = t + 1;
                if (!breaksAnywhere(cps[t])) {
                    while (tokEnd < paraEnd && !isSpace(cps[tokEnd]) && !breaksAnywhere(cps[tokEnd]) &&
                           !isSpace(cps[tokEnd - 1]))
                        ++tokEnd;
                    while (tokEnd < paraEnd && isSpace(cps[tokEnd])) ++tokEnd;
                }
                // Measures the whole line up to this token without its trailing spaces, so a space
                // hanging over the edge does not force a break.
                Line candidate = lineOf(lineStart, trimmedEnd(lineStart, tokEnd));
                if (candidate.width > wrapWidth) {
                    if (t > lineStart) {
                        out.lines.push_back(lineOf(lineStart, trimmedEnd(lineStart, t)));
                        lineStart = t;
                        continue;   // the token starts the next line
                    }
                    // One token wider than the box: cut it by characters.
                    size_t cut = t + 1;
                    while (cut < tokEnd && lineOf(lineStart, cut + 1).width <= wrapWidth) ++cut;
                    out.lines.push_back(lineOf(lineStart, cut));
                    lineStart = t = cut;
                    continue;
                }
                t = tokEnd;
            }
            // A blank paragraph still takes up a line, but nothing is added when a cut ended
            // exactly at the paragraph's end.
            if (lineStart < paraEnd || paraStart == paraEnd) out.lines.push_back(lineOf(lineStart, trimmedEnd(lineStart, paraEnd)));
        }
        paraStart = k + 1;
    }

    // A line that borrows glyphs from a taller fallback grows to hold them.
    out.lineHeight = TTF_FontLineSkip(main);
    out.ascent = TTF_FontAscent(main);
    for (const Line& l : out.lines)
        for (const Run& r : l.runs)
            if (r.font != main) {
                out.lineHeight = std::max(out.lineHeight, TTF_FontLineSkip(r.font));
                out.ascent = std::max(out.ascent, TTF_FontAscent(r.font));
            }

    int widest = 0;
    for (const Line& l : out.lines) widest = std::max(widest, l.width);
    int block = static_cast<int>(out.lines.size()) * out.lineHeight;
    bool empty = cps.empty();
    out.boxWidth = style.dimensions.width > 0 ? style.dimensions.width
                   : empty                    ? 0.f
                                              : static_cast<float>(widest + 2 * out.pad + std::abs(out.shadowX));
    // Empty text has no height unless a width was given; then it keeps the height of its one empty
    // line.
    out.boxHeight = style.dimensions.height > 0 ? style.dimensions.height
                    : empty && style.dimensions.width <= 0
                        ? 0.f
                        : static_cast<float>(block + 2 * out.pad + std::abs(out.shadowY));
    out.ok = true;
    return out;
}

Size SdlTextRasterizer::measure(const std::string& text, const TextStyle& style) {
    Layout l = layout(text, style);
    return l.ok ? Size(l.boxWidth, l.boxHeight) : Size();
}

bool SdlTextRasterizer::render(const std::string& text, const TextStyle& style, int& width, int& height,
                               std::vector<uint8_t>& rgba) {
    Layout l = layout(text, style);
    width = static_cast<int>(std::ceil(l.boxWidth));
    height = static_cast<int>(std::ceil(l.boxHeight));
    // The size and buffer are set before the check, so a false return leaves the buffer empty.
    rgba.assign(static_cast<size_t>(std::max(0, width)) * std::max(0, height) * 4, 0);
    if (!l.ok || width <= 0 || height <= 0) return false;

    // A shadow to the left or above needs its room on that side: pad 2 and shadowX -3 start the
    // text at 5, while shadowX 3 starts it at 2.
    int innerX = l.pad + std::max(0, -l.shadowX);
    int innerY = l.pad + std::max(0, -l.shadowY);
    int innerW = width - 2 * l.pad - std::abs(l.shadowX);
    int innerH = height - 2 * l.pad - std::abs(l.shadowY);
    int block = static_cast<int>(l.lines.size()) * l.lineHeight;
    int top = innerY;
    // A block taller than the box gives a negative offset, and composite clips what sticks out.
    if (style.vAlign == TextVAlignment::CENTER) top += (innerH - block) / 2;
    else if (style.vAlign == TextVAlignment::BOTTOM) top += innerH - block;

    // Only the alpha of the inked glyphs is read; composite supplies the colour.
    const SDL_Color white{255, 255, 255, 255};
    // Shadow under everything, then the outline, then the fill.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 0 && !style.shadow) continue;
        if (pass == 1 && style.outlineSize <= 0) continue;
        for (size_t li = 0; li < l.lines.size(); ++li) {
            const Line& line = l.lines[li];
            int x = innerX;
            if (style.hAlign == TextHAlignment::CENTER) x += (innerW - line.width) / 2;
            else if (style.hAlign == TextHAlignment::RIGHT) x += innerW - line.width;
            int y = top + static_cast<int>(li) * l.lineHeight;
            for (const Run& run : line.runs) {
                // Puts all runs on one baseline: with a line ascent of 30, a font of ascent 24
                // starts 6 pixels lower.
                int ry = y + l.ascent - TTF_FontAscent(run.font);
                if (!run.utf8.empty()) {
                    // With an outline the shadow is cast by the outlined shape; without an
                    // outlined font the plain one stands in.
                    bool outlined = pass == 1 || (pass == 0 && style.outlineSize > 0 && run.outlineFont);
                    TTF_Font* f = outlined && run.outlineFont ? run.outlineFont : run.font;
                    // Outlined glyphs carry the outline as a margin, so they shift up and left by
                    // its size to sit around the fill.
                    int off = outlined && run.outlineFont ? -style.outlineSize : 0;
                    if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, run.utf8.c_str(), white)) {
                        int dx = x + off, dy = ry + off;
                        Color4B c = style.color;
                        if (pass == 0) {
                            dx += l.shadowX;
                            dy += l.shadowY;
                            c = style.shadowColor;
                        } else if (pass == 1) {
                            c = style.outlineColor;
                        }
                        composite(s, c, dx, dy, rgba, width, height);
                        SDL_FreeSurface(s);
                    }
                }
                // All passes advance by the same plain width, which keeps them aligned.
                x += run.width;
            }
        }
    }
    return true;
}

} // namespace eng
