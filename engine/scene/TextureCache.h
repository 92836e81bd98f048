#pragma once
// Process-wide cache of textures by key: image files by their full path,
// anything else by the key it was added under. Holds one reference to each.
#include <string>
#include <unordered_map>

#include "engine/base/Object.h"
#include "engine/scene/Texture2D.h"

namespace eng {

class Image;
class TextureCache {
public:
    static TextureCache* getInstance();

    // Loads a file through the search paths once; null (and a log line)
    // when it is missing or not an image.
    Texture2D* addImage(const std::string& filename);
    Texture2D* addImage(Image* image, const std::string& key);
    void addTexture(Texture2D* texture, const std::string& key);
    // By key or by the full path the key resolves to.
    Texture2D* getTextureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures that nothing outside the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return m_textures.size(); }

private:
    std::unordered_map<std::string, Ref<Texture2D>> m_textures;
};

} // namespace eng
