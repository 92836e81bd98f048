/*
 * Loads image files into textures and hands out the same texture again for the same key. A file
 * name is first resolved to a full path, which serves as the key, so two names for one file share
 * a texture. Callers get raw pointers while the map's Ref keeps the texture alive, so whoever
 * needs one beyond its removal from the map must hold a reference.
 */
#include "engine/scene/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"

namespace eng {

TextureCache* TextureCache::getInstance() {
    // Never destroyed, so no texture outlives the renderers' registry at exit.
    static TextureCache* cache = new TextureCache();
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& filename) {
    if (filename.empty()) return nullptr;
    std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    if (path.empty()) {
        logError("TextureCache: image \"%s\" not found", filename.c_str());
        return nullptr;
    }
    if (auto it = m_textures.find(path); it != m_textures.end()) return it->second.get();
    Ref<Image> image(Image::create());
    if (!image || !image->initWithImageFile(path)) return nullptr;
    // Read before the next line moves the pixel buffer out of the image.
    const int w = image->getWidth(), h = image->getHeight();
    Texture2D* tex = Texture2D::createWithPixels(std::move(image->mutablePixels()), w, h);
    if (!tex) return nullptr;
    // The file can be read again, so a window may drop the CPU copy.
    tex->setPixelSource([path](std::vector<uint8_t>& out) {
        // The source captures only the path, so it keeps neither the first image nor the texture
        // alive.
        Ref<Image> again(Image::create());
        if (!again || !again->initWithImageFile(path)) return false;
        out = std::move(again->mutablePixels());
        return true;
    });
    m_textures[path] = tex;
    return tex;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image) return nullptr;
    // An existing entry wins and the image is ignored, whereas addTexture replaces what the key
    // held.
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second.get();
    Texture2D* tex = Texture2D::createWithImage(image);
    if (tex) m_textures[key] = tex;
    return tex;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (texture) m_textures[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second.get();
    // addImage stores files under their full path, so a short file name misses above and is found
    // here.
    std::string path = FileUtils::getInstance()->fullPathForFilename(key);
    if (!path.empty())
        if (auto it = m_textures.find(path); it != m_textures.end()) return it->second.get();
    return nullptr;
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.get() == texture) it = m_textures.erase(it);
        else ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (m_textures.erase(key) == 0) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(key);
        if (!path.empty()) m_textures.erase(path);
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the map's own Ref; a raw pointer kept elsewhere does not protect the
        // texture.
        if (it->second->getReferenceCount() == 1) it = m_textures.erase(it);
        else ++it;
    }
}

void TextureCache::removeAllTextures() { m_textures.clear(); }

} // namespace eng
