#pragma once
// Process-wide registry of sprite frames by name, filled from frame plists
// (formats 0 to 3 of the common layouts). A sheet's texture is a plain image
// or an enciphered texture archive (see SheetArchive) read with the key set
// here beforehand; a wrong key or a damaged archive adds no frames and says
// so in the log.
#include <future>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Value.h"
#include "engine/scene/SheetArchive.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    void setArchiveKey(const uint32_t key[4]);
    void setArchiveKey(const SheetArchive::Key& key);
    bool hasArchiveKey() const { return m_hasKey; }
    void clearArchiveKey() { m_hasKey = false; m_key = {}; }

    // The texture named by the plist's metadata (relative to the plist), else
    // the plist's name with ".png". False when nothing could be added.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Reads the frame list now and starts unpacking its texture archive on
    // a worker thread (with the key set now), so that a later
    // addSpriteFramesWithFile of the same list finds the pixels ready
    // instead of unpacking them inside its frame. Adds no frames by itself;
    // a plain-image sheet is read when it is added, as before.
    void preloadSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null, with a log line, when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return m_frames.count(name) != 0; }
    size_t getSpriteFrameCount() const { return m_frames.size(); }

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrames();

    // A sheet texture: an archive deciphered with the key, or a plain image.
    Texture2D* loadSheetTexture(const std::string& fullPath);

private:
    struct Unpacked {
        bool archive = false;
        bool ok = false;
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        std::string error;
    };
    struct Preload {
        ValueMap dict;
        std::string texturePath;
        SheetArchive::Key key{};
        std::future<Unpacked> pixels;
    };
    bool readFrameList(const std::string& plist, const std::string& path, ValueMap& dict,
                       std::string& texturePath) const;
    bool addFrames(const ValueMap& dict, Texture2D* texture, const std::string& plistPath);

    std::unordered_map<std::string, Ref<SpriteFrame>> m_frames;
    std::unordered_map<std::string, std::set<std::string>> m_framesByFile;   // full plist path -> names
    std::unordered_map<std::string, Preload> m_preloads;   // full plist path -> its texture on its way
    SheetArchive::Key m_key{};
    bool m_hasKey = false;
};

} // namespace eng
