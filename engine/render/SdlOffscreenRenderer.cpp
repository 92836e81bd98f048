/*
 * Renders into an RGBA32 memory surface and reads the result back as single pixels, a packed
 * buffer, an Image or a file. create makes the surface first and then the software renderer that
 * draws into it; teardown runs in the opposite order. The base class owns the renderer, while this
 * class owns the surface. The readers flush queued drawing first, so they can be called without
 * waiting for endFrame.
 */
#include "engine/render/SdlOffscreenRenderer.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/scene/Image.h"

namespace eng {

std::unique_ptr<SdlOffscreenRenderer> SdlOffscreenRenderer::create(int width, int height) {
    // Sizes are checked before anything is allocated, so the later width * height * 4 products
    // start from 1 to 16384 on each side.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        logError("SdlOffscreenRenderer: bad size %dx%d", width, height);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logError("SdlOffscreenRenderer: cannot make a %dx%d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        logError("SdlOffscreenRenderer: no software renderer: %s", SDL_GetError());
        // A software renderer doesn't own its surface, and no object exists yet to free it, so it
        // is released here.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlOffscreenRenderer>(new SdlOffscreenRenderer(renderer, surface, width, height));
}

SdlOffscreenRenderer::SdlOffscreenRenderer(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height)
    : SdlRenderer(renderer, true), m_surface(surface), m_width(width), m_height(height) {
    Size size(static_cast<float>(width), static_cast<float>(height));
    setViewport(Vec2(0, 0), size, size);
}

SdlOffscreenRenderer::~SdlOffscreenRenderer() {
    // The software renderer draws into the surface: destroy it first.
    SDL_Surface* surface = m_surface;
    m_surface = nullptr;
    // This also nulls the base's renderer pointer, so the second destroyNow call, from the base
    // destructor, finds nothing left to destroy.
    destroyNow();
    SDL_FreeSurface(surface);
}

Color4B SdlOffscreenRenderer::readPixel(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_width || y >= m_height) return Color4B::TRANSPARENT;
    // SDL may batch draw calls; without the flush the surface could lack the latest ones.
    if (getSdlRenderer()) SDL_RenderFlush(getSdlRenderer());
    // Rows are found by pitch, which may exceed width * 4. RGBA32 means bytes in r, g, b, a order
    // on any platform.
    const uint8_t* p = static_cast<const uint8_t*>(m_surface->pixels) + static_cast<size_t>(y) * m_surface->pitch + x * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

Color4B SdlOffscreenRenderer::readPixelAt(const Vec2& designPoint) const {
    Vec2 p = toPixels(designPoint);
    // toPixels flips y, so on a 100x50 surface with the default viewport (10.5, 0.5) maps to
    // (10.5, 49.5) and reads pixel (10, 49). Flooring sends -0.5 to -1, which readPixel treats as
    // outside; a bare cast would give 0.
    return readPixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

std::vector<uint8_t> SdlOffscreenRenderer::readPixels() const {
    std::vector<uint8_t> out;
    if (!m_surface) return out;
    if (getSdlRenderer()) SDL_RenderFlush(getSdlRenderer());
    out.resize(static_cast<size_t>(m_width) * m_height * 4);
    for (int y = 0; y < m_height; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * m_width * 4,
                    static_cast<const uint8_t*>(m_surface->pixels) + static_cast<size_t>(y) * m_surface->pitch,
                    static_cast<size_t>(m_width) * 4);
    return out;
}

Image* SdlOffscreenRenderer::newImage() const {
    std::vector<uint8_t> px = readPixels();
    if (px.empty()) return nullptr;
    Image* image = Image::create();
    if (image && !image->initWithRawData(px.data(), m_width, m_height)) return nullptr;
    return image;
}

bool SdlOffscreenRenderer::saveToFile(const std::string& fullPath, bool isToRGB) const {
    Ref<Image> image(newImage());
    // A null image from newImage stops here and returns false.
    return image && image->saveToFile(fullPath, isToRGB);
}

} // namespace eng
