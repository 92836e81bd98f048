/*
 * Shows text by one of two routes, chosen by whether m_bmFont is set. System-font text is measured
 * as soon as it changes but inked into a single texture only when getTexture() is next called,
 * usually from draw(). Bitmap-font text is laid out at once into glyph boxes, which draw() turns
 * into one command per font page. The setters that affect size change the style and then call
 * updateContent(), which refreshes the content size and marks the texture stale.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/render/QuadBuilder.h"
#include "engine/render/SdlTextRasterizer.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Texture2D.h"

namespace eng {

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kSansFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The system fonts the game asks for by name, and the installed face each
// stands for unless the settings name another: one with Helvetica's
// metrics, which the layouts were measured with.
struct NamedFont {
    const char* name;
    const char* file;
};
constexpr NamedFont kNamedFonts[] = {
    {"Helvetica-Light", kSansFont},
    {"Helvetica", kSansFont},
    {"Arial", kSansFont},
};

// The match is exact and case-sensitive; an empty result tells fontFileFor() that the name has no
// built-in mapping.
const char* namedFontDefault(const std::string& fontName) {
    for (const NamedFont& f : kNamedFonts)
        if (fontName == f.name) return f.file;
    return "";
}

bool looksLikeFontFile(const std::string& name) {
    // The size test asks for at least one character before the extension: "a.ttf" passes, ".ttf"
    // does not.
    auto ends = [&](const char* ext) { return name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0; };
    return ends(".ttf") || ends(".ttc") || ends(".otf") || ends(".TTF");
}

std::string existingFile(const std::string& name) {
    if (name.empty()) return {};
    return FileUtils::getInstance()->fullPathForFilename(name);
}

// Where the main font has no glyph: DejaVu Sans (wide symbol coverage), then
// the CJK font.
std::vector<std::string> fallbackFontFiles() {
    std::string cjk = existingFile(Settings::getInstance()->getString("font.fallback", kFallbackFont));
    // A configured fallback that cannot be found gives way to the built-in CJK font; if that is
    // absent too, the list simply goes without it.
    if (cjk.empty()) cjk = existingFile(kFallbackFont);
    std::vector<std::string> out;
    if (std::string dejavu = existingFile(kDefaultFont); !dejavu.empty()) out.push_back(dejavu);
    if (!cjk.empty()) out.push_back(cjk);
    return out;
}

// Missing bitmap glyphs are reported once per font and character.
void reportMissingGlyph(const BitmapFont* font, uint32_t cp) {
    static std::set<std::pair<const BitmapFont*, uint32_t>> told;
    if (told.insert({font, cp}).second) logWarning("Label: bitmap font has no glyph for U+%04X", cp);
}

} // namespace

// Tries the setting "font.<name>", then the built-in table, and takes the name itself as a file
// only when neither gives a mapping. "Arial" with no setting gives kSansFont, while an unmapped
// "title.ttf" is looked up as a file. A mapped file that is not found leads straight to the
// default font.
std::string Label::fontFileFor(const std::string& fontName) {
    std::string mapped = Settings::getInstance()->getString("font." + fontName, namedFontDefault(fontName));
    if (!mapped.empty()) {
        std::string path = existingFile(mapped);
        if (!path.empty()) return path;
        static std::set<std::string> told;
        // The key joins name and mapped file, so the warning comes once per pair and again if the
        // setting later names another missing file.
        if (told.insert(fontName + "\n" + mapped).second)
            logWarning("Label: font file \"%s\" for \"%s\" not found; using the default font", mapped.c_str(),
                       fontName.c_str());
    } else if (looksLikeFontFile(fontName)) {
        std::string path = existingFile(fontName);
        if (!path.empty()) return path;
    }
    return kDefaultFont;
}

Label* Label::create() {
    return makeObject<Label>([](Label* l) { return l->init(); });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    // The style is filled in directly rather than through the setters, so the text is measured
    // once instead of after each field.
    return makeObject<Label>([&](Label* l) {
        if (!l->init()) return false;
        l->m_fontName = fontName;
        l->m_style.fontFile = fontFileFor(fontName);
        l->m_style.fontSize = fontSize;
        l->m_style.dimensions = dimensions;
        l->m_style.hAlign = hAlign;
        l->m_style.vAlign = vAlign;
        l->m_text = text;
        l->updateContent();
        return true;
    });
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    // Checked up front because fontFileFor() would quietly replace a missing file with the default
    // font, whereas here the caller gets null.
    if (existingFile(fontFile).empty()) {
        logError("Label: font file \"%s\" not found", fontFile.c_str());
        return nullptr;
    }
    Label* l = createWithSystemFont(text, fontFile, fontSize, dimensions, hAlign, vAlign);
    if (l) {
        // The name lookup may have gone through a setting or ended at the default font, for
        // instance on an extension it does not recognise. Putting the found path in its place
        // makes the requested file win, and the text has to be measured again with it.
        l->m_style.fontFile = existingFile(fontFile);
        l->updateContent();
    }
    return l;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                               int maxLineWidth) {
    return makeObject<Label>([&](Label* l) {
        // Setting the font already lays out the still empty text, so updateContent() has to run
        // again once text, alignment and width are in place.
        if (!l->init() || !l->setBMFontFilePath(fntFile)) return false;
        l->m_style.hAlign = hAlign;
        l->m_maxLineWidth = static_cast<float>(std::max(0, maxLineWidth));
        l->m_text = text;
        l->updateContent();
        return true;
    });
}

// Defined here, where BitmapFont is a complete type: the header only forward-declares it, and the
// m_bmFont reference is released by this destructor.
Label::~Label() = default;

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_style.fontFile = kDefaultFont;
    m_style.fallbackFontFiles = fallbackFontFiles();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    updateContent();
}

void Label::setSystemFontName(const std::string& fontName) {
    m_fontName = fontName;
    m_style.fontFile = fontFileFor(fontName);
    // Dropping the bitmap font switches the label back to the system-font route.
    m_bmFont = nullptr;
    updateContent();
}

void Label::setSystemFontSize(float size) {
    m_style.fontSize = size;
    updateContent();
}

// The font is loaded before any member changes, which keeps the label as it was on failure. The
// inked texture is dropped because the bitmap route draws from the font's pages.
bool Label::setBMFontFilePath(const std::string& fntFile) {
    BitmapFont* font = BitmapFont::getOrLoad(fntFile);
    if (!font) return false;
    m_bmFont = font;
    m_texture = nullptr;
    updateContent();
    return true;
}

void Label::setDimensions(float width, float height) {
    m_style.dimensions = Size(std::max(0.f, width), std::max(0.f, height));
    updateContent();
}

void Label::setMaxLineWidth(float width) {
    m_maxLineWidth = std::max(0.f, width);
    updateContent();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    m_style.hAlign = a;
    updateContent();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    m_style.vAlign = a;
    updateContent();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    m_style.hAlign = h;
    m_style.vAlign = v;
    updateContent();
}

void Label::setTextColor(const Color4B& color) {
    if (color == m_style.color) return;
    m_style.color = color;
    // Colour does not affect the measured size, so only the ink goes stale. Bitmap glyphs need no
    // new layout either, as draw() multiplies this colour into their tint.
    m_textureDirty = true;
}

void Label::enableOutline(const Color4B& color, int outlineSize) {
    // A size of 0 or less still gives an outline of 1; disableEffect() is the way to turn it off.
    m_style.outlineSize = std::max(1, outlineSize);
    m_style.outlineColor = color;
    updateContent();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    m_style.shadow = true;
    m_style.shadowColor = color;
    m_style.shadowOffset = Vec2(offset.width, offset.height);
    updateContent();
}

void Label::disableEffect() {
    m_style.outlineSize = 0;
    m_style.shadow = false;
    updateContent();
}

// Bitmap fonts report laid-out lines, wrapped ones included; system fonts count line breaks in the
// text alone. There "a\nb" gives 2, and so does "a\n".
int Label::getStringNumLines() const {
    if (m_bmFont) return m_lineCount;
    return m_text.empty() ? 0 : static_cast<int>(std::count(m_text.begin(), m_text.end(), '\n')) + 1;
}

// The size is brought up to date at once because anchoring and parents' layouts depend on it.
// Inking waits for getTexture(), so several setters in a row cost one rendering.
void Label::updateContent() {
    m_textureDirty = true;
    if (m_bmFont) {
        layoutBitmapFont();
        return;
    }
    setContentSize(SdlTextRasterizer::shared().measure(m_text, m_style));
}

// Works in two passes: the first breaks the text into lines with x positions relative to each
// line's start, the second aligns the lines in the box and builds the glyph boxes. Alignment has
// to wait because the box width may be that of the widest line.
void Label::layoutBitmapFont() {
    m_glyphs.clear();
    const BitmapFont& font = *m_bmFont;
    std::vector<uint32_t> cps = decodeUtf8(m_text);
    // The maximum line width takes precedence over the box width; with both 0, lines break at '\n'
    // alone.
    float wrap = m_maxLineWidth > 0 ? m_maxLineWidth : m_style.dimensions.width;

    struct Placed {
        uint32_t cp;
        float x;
    };
    std::vector<std::vector<Placed>> lines(1);
    std::vector<float> widths(1, 0.f);
    float pen = 0.f;
    size_t lastSpace = std::string::npos;   // index in the current line
    uint32_t prev = 0;
    // Takes the larger of advance and ink edge, so a glyph that overhangs its advance is not cut
    // from the width. At x 20 with advance 10, offset 2 and width 12, the line reaches 34.
    auto extentOf = [&](const std::vector<Placed>& line) {
        float w = 0.f;
        for (const Placed& p : line)
            if (const BitmapFont::Glyph* g = font.getGlyph(p.cp))
                w = std::max(w, p.x + std::max<float>(g->xAdvance, g->xOffset + g->width));
        return w;
    };
    for (uint32_t cp : cps) {
        if (cp == '\n') {
            widths.back() = extentOf(lines.back());
            lines.emplace_back();
            widths.push_back(0.f);
            pen = 0.f;
            prev = 0;
            lastSpace = std::string::npos;
            continue;
        }
        const BitmapFont::Glyph* g = font.getGlyph(cp);
        // A missing glyph takes no room, and prev stays as it was, so its neighbours are kerned as
        // if adjacent.
        if (!g) {
            reportMissingGlyph(&font, cp);
            continue;
        }
        if (prev) pen += font.getKerning(prev, cp);
        // A space does not start a new line but may run past the edge. The test for a non-empty
        // line lets a glyph wider than the limit stand alone instead of leaving an empty line
        // above it.
        if (wrap > 0 && cp != ' ' && pen + std::max<float>(g->xAdvance, g->xOffset + g->width) > wrap &&
            !lines.back().empty()) {
            // Move the word after the last space (or just this glyph) down.
            std::vector<Placed> carry;
            if (lastSpace != std::string::npos) {
                carry.assign(lines.back().begin() + lastSpace + 1, lines.back().end());
                lines.back().resize(lastSpace);
            }
            // Measured again after the cut, so the dropped space does not push centred or
            // right-aligned text to the left.
            widths.back() = extentOf(lines.back());
            // Example with advances of 10, no kerning and a limit of 40: in "ab cd" the d would
            // end at 50. The line is cut to "ab", c moves from 30 to 0, and the pen goes from 40
            // to 10, where d is placed.
            float shift = carry.empty() ? 0.f : carry.front().x;
            for (Placed& p : carry) p.x -= shift;
            pen = carry.empty() ? 0.f : pen - shift;
            lines.push_back(std::move(carry));
            widths.push_back(0.f);
            lastSpace = std::string::npos;
        }
        // Taken before the push, so it is the index the space itself is about to get.
        if (cp == ' ') lastSpace = lines.back().size();
        lines.back().push_back({cp, pen});
        pen += g->xAdvance;
        prev = cp;
    }
    widths.back() = extentOf(lines.back());
    // Empty text has no lines, although the lists start with one; a lone '\n' still counts as two.
    if (cps.empty()) lines.clear(), widths.clear();

    float lineHeight = static_cast<float>(font.getLineHeight());
    float textWidth = widths.empty() ? 0.f : *std::max_element(widths.begin(), widths.end());
    float boxW = m_style.dimensions.width > 0 ? m_style.dimensions.width : textWidth;
    float block = lineHeight * static_cast<float>(lines.size());
    float boxH = m_style.dimensions.height > 0 ? m_style.dimensions.height : block;
    // The y of the first line's upper edge, with y growing upwards. In a box 100 high, a block of
    // 40 starts at 100 for top, 70 for centre and 40 for bottom. Without a fixed height the box
    // equals the block and the three agree.
    float top = boxH;
    if (m_style.dimensions.height > 0) {
        if (m_style.vAlign == TextVAlignment::CENTER) top = boxH - (boxH - block) / 2.f;
        else if (m_style.vAlign == TextVAlignment::BOTTOM) top = block;
    }
    for (size_t li = 0; li < lines.size(); ++li) {
        float shift = 0.f;
        // The shift turns negative when a line is wider than the box, so centred text then sticks
        // out equally on both sides.
        if (m_style.hAlign == TextHAlignment::CENTER) shift = (boxW - widths[li]) / 2.f;
        else if (m_style.hAlign == TextHAlignment::RIGHT) shift = boxW - widths[li];
        float lineTop = top - lineHeight * static_cast<float>(li);
        for (const Placed& p : lines[li]) {
            // Needs no null check, since the first pass placed only characters whose glyph was
            // found.
            const BitmapFont::Glyph* g = font.getGlyph(p.cp);
            Texture2D* page = font.getPage(g->page);
            // Glyphs without ink, such as a space of zero size, have done their work through the
            // advance and need no box.
            if (!page || g->width <= 0 || g->height <= 0) continue;
            float tw = static_cast<float>(page->getPixelsWide()), th = static_cast<float>(page->getPixelsHigh());
            Glyph q;
            q.page = g->page;
            // yOffset counts down from the line's top while the box is given by its lower edge: a
            // line top of 50, offset 5 and height 20 put that edge at 25.
            q.box = Rect(shift + p.x + g->xOffset, lineTop - g->yOffset - g->height, static_cast<float>(g->width),
                         static_cast<float>(g->height));
            // Page pixels become fractions of the page size: x 64 on a page 256 wide gives 0.25.
            q.u0 = g->x / tw;
            q.v0 = g->y / th;
            q.u1 = (g->x + g->width) / tw;
            q.v1 = (g->y + g->height) / th;
            m_glyphs.push_back(q);
        }
    }
    m_lineCount = static_cast<int>(lines.size());
    setContentSize(Size(boxW, boxH));
}

Texture2D* Label::getTexture() {
    if (m_bmFont) return nullptr;
    if (m_textureDirty) {
        // Cleared before rendering, so a failed attempt is not repeated every frame but waits for
        // the next change of text or style.
        m_textureDirty = false;
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        if (!SdlTextRasterizer::shared().render(m_text, m_style, w, h, px)) {
            m_texture = nullptr;
        } else if (m_texture) {
            // Updating in place keeps the same texture object for whoever already holds it.
            m_texture->updatePixels(std::move(px), w, h);
        } else {
            m_texture = Texture2D::createWithData(px.data(), w, h);
        }
    }
    return m_texture.get();
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0 || m_text.empty()) return;
    Color4B tint = vertexColor(getDisplayedColor(), opacity);
    m_command.blend = m_blend;
    m_command.clipped = false;
    m_command.tag = m_name.empty() ? "Label" : m_name;

    if (m_bmFont) {
        // System-font ink already carries the text colour, while bitmap glyphs get it here, on top
        // of the node's colour and opacity.
        tint = modulate(tint, m_style.color);
        // One command per page, glyphs in order.
        int pages = 0;
        for (const Glyph& g : m_glyphs) pages = std::max(pages, g.page + 1);
        for (int page = 0; page < pages; ++page) {
            // The single m_command is refilled for each page, so the renderer must not depend on
            // its contents after submit() returns.
            m_command.texture = m_bmFont->getPage(page);
            m_command.vertices.clear();
            for (const Glyph& g : m_glyphs) {
                if (g.page != page) continue;
                TextureRegion region;
                region.u0 = g.u0;
                region.v0 = g.v0;
                region.u1 = g.u1;
                region.v1 = g.v1;
                appendRect(m_command.vertices, nodeToWorld, g.box, region, 0, 0, 1, 1, tint);
            }
            if (!m_command.vertices.empty()) renderer.submit(m_command);
        }
        return;
    }

    Texture2D* texture = getTexture();
    if (!texture) return;
    // One texture pixel covers one node unit. With a content height of 20.4 and a texture 21 high,
    // the picture starts at y -0.6 and its top meets the box's top.
    float w = static_cast<float>(texture->getPixelsWide()), h = static_cast<float>(texture->getPixelsHigh());
    m_command.texture = texture;
    m_command.vertices.clear();
    // Top-aligned with the box: rounding up the pixels only grows downwards.
    appendRect(m_command.vertices, nodeToWorld, Rect(0, m_contentSize.height - h, w, h), TextureRegion(), 0, 0, 1, 1,
               tint);
    renderer.submit(m_command);
}

} // namespace eng
