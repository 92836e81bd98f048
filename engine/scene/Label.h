#pragma once
// Text on screen, in a system font (a TTF file the font name maps to through
// the settings "font.<name>": Liberation Sans for the Helvetica and Arial
// names, DejaVu Sans for any other; DejaVu Sans, then a CJK font, ink the
// glyphs the main font lacks) or in a bitmap font (.fnt). Size,
// box dimensions with word wrap, alignment, line breaks, outline, shadow
// and text colour; the node colour tints the whole. The content size is the
// box the text occupies; system-font text is inked into a texture again only
// when text or style change.
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/TextStyle.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace eng {

class BitmapFont;
class Label : public Node {
public:
    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size(), TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    // A font file (through the search paths) instead of a font name.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::LEFT, int maxLineWidth = 0);
    ~Label() override;

    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    int getStringNumLines() const;

    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return m_fontName; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return m_style.fontSize; }
    // False (and the label unchanged) when the font cannot be read.
    bool setBMFontFilePath(const std::string& fntFile);
    bool isBitmapFont() const { return m_bmFont.get() != nullptr; }

    // 0 on an axis: fit the text.
    void setDimensions(float width, float height);
    Size getDimensions() const { return m_style.dimensions; }
    void setWidth(float width) { setDimensions(width, m_style.dimensions.height); }
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return m_maxLineWidth; }

    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return m_style.hAlign; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return m_style.vAlign; }
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_style.color; }
    void enableOutline(const Color4B& color, int outlineSize = 1);
    void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2), int blurRadius = 0);
    void disableEffect();

    void setBlendFunc(BlendMode mode) { m_blend = mode; }

    // The inked system-font text (made on demand); null for bitmap fonts.
    Texture2D* getTexture();

    // The TTF file a system font name maps to.
    static std::string fontFileFor(const std::string& fontName);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    struct Glyph {
        int page;
        Rect box;                 // node space
        float u0, v0, u1, v1;
    };

    void updateContent();
    void layoutBitmapFont();

    std::string m_text;
    std::string m_fontName;
    TextStyle m_style;
    Ref<BitmapFont> m_bmFont;
    float m_maxLineWidth = 0.f;
    std::vector<Glyph> m_glyphs;
    int m_lineCount = 0;
    Ref<Texture2D> m_texture;
    bool m_textureDirty = true;
    BlendMode m_blend = BlendMode::Alpha;
    DrawCommand m_command;
};

} // namespace eng
