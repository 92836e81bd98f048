/*
 * Turns the text of a font description into tables of glyphs, kerning and page textures, and
 * shares each font across the process. getOrLoad resolves the name to a full path, answers from
 * the cache when it can, and otherwise reads the text and has initWithText parse it line by line
 * through pairsOf and intOf. A font enters the cache after a successful parse, so a failed load is
 * tried again on the next call. The getters only read the filled tables.
 */
#include "engine/scene/BitmapFont.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace eng {

namespace {

std::map<std::string, Ref<BitmapFont>>& fontCache() {
    static auto* cache = new std::map<std::string, Ref<BitmapFont>>();   // lives as long as the process
    return *cache;
}

// key=value pairs of one line; values may be quoted and hold spaces.
std::map<std::string, std::string> pairsOf(const std::string& line, std::string& tag) {
    std::map<std::string, std::string> out;
    size_t i = 0, n = line.size();
    while (i < n && line[i] == ' ') ++i;
    size_t tagEnd = line.find(' ', i);
    tag = line.substr(i, tagEnd == std::string::npos ? std::string::npos : tagEnd - i);
    i = tagEnd == std::string::npos ? n : tagEnd;
    // For `page id=0 file="a b.png"` the tag is `page`, and the loop stores id as `0` and file as
    // `a b.png`, without the quotes.
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t eq = line.find('=', i);
        // Trailing text without an equals sign ends the parse; the pairs found so far are kept.
        if (eq == std::string::npos) break;
        std::string key = line.substr(i, eq - i);
        i = eq + 1;
        std::string value;
        if (i < n && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            // A missing closing quote stretches the value to the end of the line. i then becomes n
            // + 1, which still ends the loop.
            if (close == std::string::npos) close = n;
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t sp = line.find_first_of(" \t", i);
            if (sp == std::string::npos) sp = n;
            value = line.substr(i, sp - i);
            i = sp;
        }
        out[key] = value;
    }
    return out;
}

// A missing key and a value that is not a number both read as 0, so a line may leave fields out.
int intOf(const std::map<std::string, std::string>& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? 0 : std::atoi(it->second.c_str());
}

} // namespace

BitmapFont* BitmapFont::getOrLoad(const std::string& fntFile) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fntFile);
    if (path.empty()) {
        logError("BitmapFont: \"%s\" not found", fntFile.c_str());
        return nullptr;
    }
    auto& cache = fontCache();
    // The key is the resolved path, so different names that lead to the same file share one font.
    if (auto it = cache.find(path); it != cache.end()) return it->second.get();
    std::string text = FileUtils::getInstance()->getStringFromFile(path);
    size_t slash = path.find_last_of('/');
    // Keeps the trailing slash so a page name can be appended as it is: `fonts/a.fnt` gives
    // `fonts/`.
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    BitmapFont* font = makeObject<BitmapFont>([&](BitmapFont* f) { return f->initWithText(text, dir); });
    if (!font) {
        logError("BitmapFont: \"%s\" is not a readable bitmap font", fntFile.c_str());
        return nullptr;
    }
    cache[path] = font;
    return font;
}

// Drops only the references the cache holds; a font retained elsewhere lives on, and the next
// getOrLoad parses the file anew.
void BitmapFont::purgeCache() { fontCache().clear(); }

bool BitmapFont::initWithText(const std::string& text, const std::string& directory) {
    std::istringstream in(text);
    std::string line;
    bool sawCommon = false;
    while (std::getline(in, line)) {
        // getline splits at the newline only, so files with Windows line ends would otherwise
        // carry a carriage return into the last value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string tag;
        auto kv = pairsOf(line, tag);
        if (tag == "common") {
            m_lineHeight = intOf(kv, "lineHeight");
            m_base = intOf(kv, "base");
            sawCommon = true;
        } else if (tag == "page") {
            int id = intOf(kv, "id");
            // Bounds the resize below; a page line outside the range is skipped without failing
            // the font.
            if (id < 0 || id > 255) continue;
            std::string file = kv["file"];
            std::string beside = directory + file;
            Texture2D* tex = TextureCache::getInstance()->addImage(
                FileUtils::getInstance()->isFileExist(beside) ? beside : file);
            if (!tex) {
                logError("BitmapFont: page \"%s\" cannot be loaded", file.c_str());
                return false;
            }
            // Pages may come in any order: id 2 first grows the list to three, with slots 0 and 1
            // null until their own lines arrive.
            if (static_cast<int>(m_pages.size()) <= id) m_pages.resize(id + 1);
            m_pages[id] = tex;
        } else if (tag == "char") {
            Glyph g;
            g.x = intOf(kv, "x");
            g.y = intOf(kv, "y");
            g.width = intOf(kv, "width");
            g.height = intOf(kv, "height");
            g.xOffset = intOf(kv, "xoffset");
            g.yOffset = intOf(kv, "yoffset");
            g.xAdvance = intOf(kv, "xadvance");
            g.page = intOf(kv, "page");
            m_glyphs[static_cast<uint32_t>(intOf(kv, "id"))] = g;
        } else if (tag == "kerning") {
            // Packs the pair with the first character in the high 32 bits; getKerning must build
            // its key the same way. The casts to uint32_t keep a negative id from spreading its
            // sign bits into the other half.
            uint64_t key = (uint64_t(uint32_t(intOf(kv, "first"))) << 32) | uint32_t(intOf(kv, "second"));
            m_kerning[key] = intOf(kv, "amount");
        }
    }
    return sawCommon && !m_pages.empty() && !m_glyphs.empty();
}

// The result points into the font's own table, so it must not be used after the font is gone.
const BitmapFont::Glyph* BitmapFont::getGlyph(uint32_t cp) const {
    auto it = m_glyphs.find(cp);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

int BitmapFont::getKerning(uint32_t first, uint32_t second) const {
    auto it = m_kerning.find((uint64_t(first) << 32) | second);
    return it == m_kerning.end() ? 0 : it->second;
}

Texture2D* BitmapFont::getPage(int page) const {
    return page >= 0 && page < static_cast<int>(m_pages.size()) ? m_pages[page].get() : nullptr;
}

} // namespace eng
