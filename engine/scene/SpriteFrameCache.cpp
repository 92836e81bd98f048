/*
 * Turns frame lists into named sprite frames that share one sheet texture per list, and records
 * which names came from which list so that they can be removed together. Loading resolves the
 * list's full path, reads its dictionary, obtains the texture from the texture cache, an archive
 * or a plain image, then builds the frames. A preload does the early part ahead of time: the
 * worker only unpacks into its own buffers, while the maps and textures are handled on the calling
 * thread. The key must be set before an archive is preloaded or loaded.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Image.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace eng {

namespace {

// Reads a sheet's pixels again from its archive (a full path), for a
// texture whose CPU copy was dropped. It owns everything it touches, so it
// may run on a worker thread.
Texture2D::PixelSource archiveSource(const std::string& path, const SheetArchive::Key& key) {
    // Path and key are copied into the closure, so a later change of the cache's key does not
    // reach it and the sheet is read again with the key it was first opened with.
    return [path, key](std::vector<uint8_t>& out) {
        std::vector<uint8_t> data;
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        // Opening at the end makes tellg give the file's size. A file that did not open counts as
        // -1 and leaves data empty, as does a short read below, so unpack never sees a half-read
        // file.
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        if (size > 0) {
            data.resize(static_cast<size_t>(size));
            in.seekg(0);
            if (!in.read(reinterpret_cast<char*>(data.data()), size)) data.clear();
        }
        int w = 0, h = 0;
        std::string error;
        if (SheetArchive::unpack(data.data(), data.size(), key, w, h, out, error)) return true;
        logError("SpriteFrameCache: cannot read texture archive \"%s\" again: %s", path.c_str(), error.c_str());
        return false;
    };
}

// A sheet unpacked from its archive, as a cached texture that can read itself again.
Texture2D* addArchiveTexture(std::vector<uint8_t>&& rgba, int width, int height, const std::string& path,
                             const SheetArchive::Key& key) {
    Texture2D* texture = Texture2D::createWithPixels(std::move(rgba), width, height);
    if (!texture) return nullptr;
    // Must come after the texture has its pixels, because storing pixels clears the source. The
    // true lets prefetchPixels run the source on a worker.
    texture->setPixelSource(archiveSource(path, key), true);
    // Filed under the full path, the key loadSheetTexture looks up first, so the archive is not
    // unpacked again for another list.
    TextureCache::getInstance()->addTexture(texture, path);
    return texture;
}

// Every number in a text such as "{{1,2},{3,4}}", in order.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A sign or point with no number behind it parses to nothing. Stepping over it by hand
            // keeps the loop from standing still.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// Takes x, y, width and height by position: "{{2,4},{30,40}}" gives the origin 2,4 and the size 30
// by 40. Braces and commas are not checked, and fewer than four numbers give a default Rect.
Rect rectFrom(const Value& v) {
    auto n = numbersIn(v.asString());
    return n.size() >= 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect();
}

Vec2 pointFrom(const Value& v) {
    auto n = numbersIn(v.asString());
    return n.size() >= 2 ? Vec2(n[0], n[1]) : Vec2();
}

Size sizeFrom(const Value& v) {
    auto n = numbersIn(v.asString());
    return n.size() >= 2 ? Size(n[0], n[1]) : Size();
}

// Keeps the slash so that a name can be appended directly: "ui/hero.plist" gives "ui/", and a bare
// file name gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A file next to the list wins over whatever fullPathForFilename would find for the same name. An
// absolute name skips that first step, and callers take an empty result as not found.
std::string resolveBeside(const std::string& plistPath, const std::string& name) {
    if (name.empty()) return {};
    if (name[0] != '/') {
        std::string beside = directoryOf(plistPath) + name;
        if (FileUtils::getInstance()->isFileExist(beside)) return beside;
    }
    return FileUtils::getInstance()->fullPathForFilename(name);
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();   // lives as long as the process
    return cache;
}

void SpriteFrameCache::setArchiveKey(const uint32_t key[4]) {
    setArchiveKey(SheetArchive::Key{key[0], key[1], key[2], key[3]});
}

// Textures already unpacked stay as they are. The result of a preload started with a different key
// is discarded when its list is added.
void SpriteFrameCache::setArchiveKey(const SheetArchive::Key& key) {
    m_key = key;
    m_hasKey = true;
}

Texture2D* SpriteFrameCache::loadSheetTexture(const std::string& fullPath) {
    TextureCache* cache = TextureCache::getInstance();
    // Looking in the cache first means that a sheet already loaded needs neither a file read nor
    // the key.
    if (Texture2D* known = cache->getTextureForKey(fullPath)) return known;
    std::vector<uint8_t> data = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (data.empty()) {
        logError("SpriteFrameCache: cannot read texture \"%s\"", fullPath.c_str());
        return nullptr;
    }
    // The content decides, not the file's extension: a ".png" whose bytes look like an archive is
    // unpacked, and anything else goes to the ordinary image loader.
    if (!SheetArchive::looksLikeArchive(data.data(), data.size())) return cache->addImage(fullPath);

    if (!m_hasKey) {
        logError("SpriteFrameCache: texture archive \"%s\" needs the archive key, which is not set",
                 fullPath.c_str());
        return nullptr;
    }
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    std::string error;
    if (!SheetArchive::unpack(data.data(), data.size(), m_key, width, height, rgba, error)) {
        logError("SpriteFrameCache: cannot open texture archive \"%s\": %s", fullPath.c_str(), error.c_str());
        return nullptr;
    }
    data = {};
    return addArchiveTexture(std::move(rgba), width, height, fullPath, m_key);
}

// Fills dict and texturePath without loading the texture, so preloading and adding can share it.
// Both outputs are to be used only when it returns true.
bool SpriteFrameCache::readFrameList(const std::string& plist, const std::string& path, ValueMap& dict,
                                     std::string& texturePath) const {
    dict = FileUtils::getInstance()->getValueMapFromFile(path);
    if (dict.empty() || valueAt(dict, "frames").getType() != Value::Type::Map) {
        logError("SpriteFrameCache: \"%s\" is not a frame list", plist.c_str());
        return false;
    }
    std::string textureName = valueAt(valueAt(dict, "metadata").asValueMap(), "textureFileName").asString();
    // Without a name in the metadata the list's own name is used: "ui/hero.plist" gives
    // "hero.png", which is then looked for beside the list.
    if (textureName.empty()) {
        size_t slash = path.find_last_of('/');
        std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
        size_t dot = base.find_last_of('.');
        textureName = (dot == std::string::npos ? base : base.substr(0, dot)) + ".png";
    }
    texturePath = resolveBeside(path, textureName);
    if (texturePath.empty()) {
        logError("SpriteFrameCache: texture \"%s\" of \"%s\" not found", textureName.c_str(), plist.c_str());
        return false;
    }
    return true;
}

void SpriteFrameCache::preloadSpriteFramesWithFile(const std::string& plist) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    // Nothing is started for a list that is already loaded or already on its way. Without a key
    // there is nothing to unpack with, so the work is left to the later add.
    if (path.empty() || m_framesByFile.count(path) || m_preloads.count(path) || !m_hasKey) return;
    Preload preload;
    if (!readFrameList(plist, path, preload.dict, preload.texturePath)) return;
    // The sheet is already in memory, perhaps through another list, so unpacking it again would be
    // wasted.
    if (TextureCache::getInstance()->getTextureForKey(preload.texturePath)) return;
    // Remembered so that the add can tell whether the key has changed since the worker started.
    preload.key = m_key;
    // The worker owns everything it touches: the path, the key and the result.
    preload.pixels = std::async(std::launch::async, [file = preload.texturePath, key = m_key] {
        Unpacked out;
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!SheetArchive::looksLikeArchive(data.data(), data.size())) return out;   // a plain image: read later
        out.archive = true;
        out.ok = SheetArchive::unpack(data.data(), data.size(), key, out.width, out.height, out.rgba, out.error);
        return out;
    });
    m_preloads.emplace(path, std::move(preload));
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    if (path.empty()) {
        logError("SpriteFrameCache: frame list \"%s\" not found", plist.c_str());
        return false;
    }
    // Adding a list twice is harmless: the second call succeeds without rebuilding frames, so
    // frames already handed out stay the registered ones.
    if (m_framesByFile.count(path)) return true;
    ValueMap dict;
    std::string texturePath;
    Texture2D* texture = nullptr;
    // The preload is taken out of the map before its result is looked at, so it is used once
    // whatever the outcome, and a failed one does not block a new attempt.
    if (auto it = m_preloads.find(path); it != m_preloads.end()) {
        Preload preload = std::move(it->second);
        m_preloads.erase(it);
        dict = std::move(preload.dict);
        texturePath = std::move(preload.texturePath);
        // Blocks until the worker has finished, and passes on an exception thrown there.
        Unpacked got = preload.pixels.get();   // long done, unless asked for at once
        // A plain image, or pixels unpacked with a key that is no longer the current one, falls
        // through to loadSheetTexture below. With the same key a failure is final, since unpacking
        // again would use the same input.
        if (got.archive && preload.key == m_key && m_hasKey) {
            if (!got.ok) {
                logError("SpriteFrameCache: cannot open texture archive \"%s\": %s", texturePath.c_str(),
                         got.error.c_str());
                logError("SpriteFrameCache: no frames added from \"%s\"", plist.c_str());
                return false;
            }
            // Something else may have loaded the sheet while the worker ran. The cached texture is
            // then used and the worker's pixels are dropped, so frames of both lists share one
            // texture.
            texture = TextureCache::getInstance()->getTextureForKey(texturePath);
            if (!texture) texture = addArchiveTexture(std::move(got.rgba), got.width, got.height, texturePath, m_key);
        }
    } else if (!readFrameList(plist, path, dict, texturePath)) {
        return false;
    }
    // Reached without a texture when there was no preload, when the sheet is a plain image, or
    // when the key was changed or cleared since.
    if (!texture) texture = loadSheetTexture(texturePath);
    if (!texture) {
        logError("SpriteFrameCache: no frames added from \"%s\"", plist.c_str());
        return false;
    }
    return addFrames(dict, texture, path);
}

// The given texture replaces the one named in the list's metadata, which is not consulted on this
// path.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    std::string texturePath = path.empty() ? std::string() : resolveBeside(path, textureFile);
    if (path.empty() || texturePath.empty()) {
        logError("SpriteFrameCache: \"%s\" or its texture \"%s\" not found", plist.c_str(), textureFile.c_str());
        return false;
    }
    Texture2D* texture = loadSheetTexture(texturePath);
    if (!texture) {
        logError("SpriteFrameCache: no frames added from \"%s\"", plist.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

// Uses the caller's texture as it is, so neither the archive key nor the texture cache comes into
// play.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    if (path.empty() || !texture) {
        logError("SpriteFrameCache: frame list \"%s\" not found", plist.c_str());
        return false;
    }
    if (m_framesByFile.count(path)) return true;
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(path);
    if (valueAt(dict, "frames").getType() != Value::Type::Map) {
        logError("SpriteFrameCache: \"%s\" is not a frame list", plist.c_str());
        return false;
    }
    return addFrames(dict, texture, path);
}

// Reads each entry by the layout its format number selects, brings it to one rectangle, offset,
// original size and turn, and registers the frame. Entries without a usable size are skipped
// singly, so one bad entry does not lose the sheet.
bool SpriteFrameCache::addFrames(const ValueMap& dict, Texture2D* texture, const std::string& plistPath) {
    const ValueMap& frames = valueAt(dict, "frames").asValueMap();
    int format = valueAt(valueAt(dict, "metadata").asValueMap(), "format").asInt();
    if (format < 0 || format > 3) {
        logError("SpriteFrameCache: \"%s\" has unknown format %d", plistPath.c_str(), format);
        return false;
    }
    // The names collected here are what removeSpriteFramesFromFile later erases, and the entry's
    // presence is what marks the list as loaded.
    std::set<std::string>& names = m_framesByFile[plistPath];
    for (const auto& [name, value] : frames) {
        const ValueMap& f = value.asValueMap();
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        switch (format) {
        case 0:
            rect = Rect(valueAt(f, "x").asFloat(), valueAt(f, "y").asFloat(), valueAt(f, "width").asFloat(),
                        valueAt(f, "height").asFloat());
            offset = Vec2(valueAt(f, "offsetX").asFloat(), valueAt(f, "offsetY").asFloat());
            // The sign is dropped, so an original width stored as -64 counts as 64 and passes the
            // size check further down.
            original = Size(std::abs(valueAt(f, "originalWidth").asFloat()),
                            std::abs(valueAt(f, "originalHeight").asFloat()));
            break;
        case 1:
        case 2:
            rect = rectFrom(valueAt(f, "frame"));
            offset = pointFrom(valueAt(f, "offset"));
            original = sizeFrom(valueAt(f, "sourceSize"));
            // Only format 2 honours the turned flag; in format 1 it is ignored even if present.
            rotated = format == 2 && valueAt(f, "rotated").asBool();
            break;
        case 3: {
            Size spriteSize = sizeFrom(valueAt(f, "spriteSize"));
            // Only the origin comes from textureRect; the size is spriteSize. With
            // "{{10,20},{30,40}}" and a spriteSize of "{30,40}" the result is 10,20 with 30 by 40.
            rect = Rect(rectFrom(valueAt(f, "textureRect")).origin, spriteSize);
            offset = pointFrom(valueAt(f, "spriteOffset"));
            original = sizeFrom(valueAt(f, "spriteSourceSize"));
            rotated = valueAt(f, "textureRotated").asBool();
            break;
        }
        }
        if (rect.size.width <= 0 || rect.size.height <= 0) {
            logWarning("SpriteFrameCache: frame \"%s\" in \"%s\" has no size; skipped", name.c_str(),
                       plistPath.c_str());
            continue;
        }
        // A missing or unusable original size means untrimmed, so the picture is taken to be as
        // large as its rectangle.
        if (original.width <= 0 || original.height <= 0) original = rect.size;
        Ref<SpriteFrame> frame(SpriteFrame::createWithTexture(texture, rect, rotated, offset, original));
        if (!frame) continue;
        // A name already registered, by this list or another, is replaced by the newer frame.
        m_frames[name] = frame;
        names.insert(name);
        if (format == 3)
            for (const Value& alias : valueAt(f, "aliases").asValueVector()) {
                // Aliases point at the same frame object, so a change made through one name shows
                // under the others. They are recorded too, so they go when the list is removed.
                m_frames[alias.asString()] = frame;
                names.insert(alias.asString());
            }
    }
    return !names.empty();
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    return !path.empty() && m_framesByFile.count(path) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) m_frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) {
        logWarning("SpriteFrameCache: no frame named \"%s\"", name.c_str());
        return nullptr;
    }
    // The cache keeps its own reference; the caller gets a plain pointer and must hold the frame
    // itself if it is to outlive removal from the cache.
    return it->second.get();
}

// The list the frame came from still counts as loaded, so adding that list again does not bring
// the name back.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { m_frames.erase(name); }

// Erases the names recorded for the list, aliases included, and forgets the list so that it can be
// added afresh. The sheet's texture is not removed from the texture cache here.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    auto it = m_framesByFile.find(path);
    if (it == m_framesByFile.end()) return;
    for (const std::string& name : it->second) m_frames.erase(name);
    m_framesByFile.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    m_frames.clear();
    m_framesByFile.clear();
    m_preloads.clear();   // waits for any worker still unpacking
}

} // namespace eng
