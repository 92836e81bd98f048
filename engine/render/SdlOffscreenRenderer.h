#pragma once
// The SDL back end drawing into a memory surface with the software
// renderer: needs no display. Used for headless runs, screenshots and
// render-to-texture. The visible rectangle defaults to (0, 0) and the
// surface size, one design point per pixel.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/SdlRenderer.h"

struct SDL_Surface;

namespace eng {

class Image;

class SdlOffscreenRenderer : public SdlRenderer {
public:
    // Null (and a log line) when the surface cannot be made.
    static std::unique_ptr<SdlOffscreenRenderer> create(int width, int height);
    ~SdlOffscreenRenderer() override;

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

    // Pixel at (x, y), top-left origin; transparent outside.
    Color4B readPixel(int x, int y) const;
    // The pixel under a design point.
    Color4B readPixelAt(const Vec2& designPoint) const;
    // RGBA8 rows, top first.
    std::vector<uint8_t> readPixels() const;
    Image* newImage() const;
    // PNG (alpha kept unless isToRGB) or JPEG by extension, atomically.
    bool saveToFile(const std::string& fullPath, bool isToRGB = false) const;

private:
    SdlOffscreenRenderer(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height);

    SDL_Surface* m_surface;
    int m_width;
    int m_height;
};

} // namespace eng
