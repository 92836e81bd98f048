#pragma once
// A bitmap font from the text ".fnt" format: line height, base line, one
// glyph rectangle per character on page images, kerning pairs. Fonts are
// cached by file; their pages come from the texture cache.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Texture2D.h"

namespace eng {

class BitmapFont : public Object {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;
        int xOffset = 0, yOffset = 0, xAdvance = 0;
        int page = 0;
    };

    // Cached per full path; null (and a log line) when unreadable.
    static BitmapFont* getOrLoad(const std::string& fntFile);
    static void purgeCache();

    // Parses the text of a .fnt file; page files are taken beside `directory`.
    bool initWithText(const std::string& text, const std::string& directory);

    int getLineHeight() const { return m_lineHeight; }
    int getBase() const { return m_base; }
    const Glyph* getGlyph(uint32_t codepoint) const;
    int getKerning(uint32_t first, uint32_t second) const;
    Texture2D* getPage(int page) const;
    size_t getGlyphCount() const { return m_glyphs.size(); }

private:
    int m_lineHeight = 0;
    int m_base = 0;
    std::unordered_map<uint32_t, Glyph> m_glyphs;
    std::unordered_map<uint64_t, int> m_kerning;
    std::vector<Ref<Texture2D>> m_pages;
};

} // namespace eng
