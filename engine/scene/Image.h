#pragma once
// A decoded picture held on the CPU: RGBA8 rows, top row first. Made from
// image files or bytes in memory (PNG, JPEG), or from raw pixels; saved as
// PNG (with or without alpha) or JPEG.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Object.h"

namespace eng {

class Image : public Object {
public:
    enum class Format { PNG, JPG };

    static Image* create();
    bool init() { return true; }

    // A file through the search paths (or a full path).
    bool initWithImageFile(const std::string& filename);
    bool initWithImageData(const uint8_t* data, size_t size);
    bool initWithRawData(const uint8_t* rgba, int width, int height);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    const uint8_t* getData() const { return m_pixels.data(); }
    size_t getDataLen() const { return m_pixels.size(); }
    const std::vector<uint8_t>& getPixels() const { return m_pixels; }
    std::vector<uint8_t>& mutablePixels() { return m_pixels; }
    // Whether any pixel is not fully opaque.
    bool hasAlpha() const;
    Color4B getPixel(int x, int y) const;

    // Format by extension (".jpg"/".jpeg" JPEG, anything else PNG); with
    // `isToRGB` a PNG drops its alpha channel. Written atomically.
    bool saveToFile(const std::string& fullPath, bool isToRGB = true) const;
    bool saveToFile(const std::string& fullPath, Format format, bool isToRGB) const;
    // The encoded bytes; empty on failure.
    std::vector<uint8_t> encode(Format format, bool withAlpha, int jpegQuality = 90) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};

} // namespace eng
