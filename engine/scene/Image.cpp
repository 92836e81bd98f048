/*
 * Fills an RGBA8 pixel buffer from a file, encoded bytes or raw pixels, and turns it back into PNG
 * or JPEG. Loading a file resolves the path, reads the bytes and passes them to the memory
 * decoder; saving runs encode() and hands the result to FileUtils. Width, height and pixels are
 * set together, since pixel lookup and encoding rely on them matching.
 */
#include "engine/scene/Image.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SdlImageCodec.h"

namespace eng {

Image* Image::create() {
    return makeObject<Image>([](Image* i) { return i->init(); });
}

bool Image::initWithImageFile(const std::string& filename) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    if (path.empty()) {
        logError("Image: file \"%s\" not found", filename.c_str());
        return false;
    }
    std::vector<uint8_t> data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.empty()) {
        logError("Image: cannot read \"%s\"", path.c_str());
        return false;
    }
    if (!initWithImageData(data.data(), data.size())) {
        logError("Image: \"%s\" is not a readable image", path.c_str());
        return false;
    }
    return true;
}

// Decodes into locals first, so a failed decode leaves the picture held before untouched.
bool Image::initWithImageData(const uint8_t* data, size_t size) {
    std::string error;
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!codec::decodeImage(data, size, w, h, px, error)) {
        logError("Image: cannot decode %zu bytes: %s", size, error.c_str());
        return false;
    }
    m_width = w;
    m_height = h;
    m_pixels = std::move(px);
    return true;
}

// A null rgba gives a transparent black picture; otherwise it must hold width * height * 4 bytes,
// 24 for 2 x 3. It must not point into this image's own pixels, which assign() overwrites before
// the copy.
bool Image::initWithRawData(const uint8_t* rgba, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    if (rgba) std::memcpy(m_pixels.data(), rgba, m_pixels.size());
    return true;
}

bool Image::hasAlpha() const {
    // Alpha is the fourth byte of a pixel, so the scan visits bytes 3, 7, 11 and so on.
    for (size_t i = 3; i < m_pixels.size(); i += 4)
        if (m_pixels[i] != 255) return true;
    return false;
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color4B::TRANSPARENT;
    // With width 10, pixel (3, 2) is number 23 and starts at byte 92.
    const uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

std::vector<uint8_t> Image::encode(Format format, bool withAlpha, int jpegQuality) const {
    std::vector<uint8_t> out;
    bool ok = format == Format::JPG ? codec::encodeJpeg(m_pixels.data(), m_width, m_height, jpegQuality, out)
                                    : codec::encodePng(m_pixels.data(), m_width, m_height, withAlpha, out);
    // A failed encoder may have written part of its output; callers take an empty result as
    // failure.
    if (!ok) out.clear();
    return out;
}

bool Image::saveToFile(const std::string& fullPath, bool isToRGB) const {
    std::string lower = fullPath;
    // Only this copy is lowered for the extension test; the file is written under the path as
    // given.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    bool jpeg = lower.size() >= 4 && (lower.ends_with(".jpg") || lower.ends_with(".jpeg"));
    return saveToFile(fullPath, jpeg ? Format::JPG : Format::PNG, isToRGB);
}

bool Image::saveToFile(const std::string& fullPath, Format format, bool isToRGB) const {
    if (m_pixels.empty()) {
        logError("Image: nothing to save to \"%s\"", fullPath.c_str());
        return false;
    }
    std::vector<uint8_t> bytes = encode(format, !isToRGB);
    if (bytes.empty()) {
        logError("Image: cannot encode \"%s\"", fullPath.c_str());
        return false;
    }
    if (!FileUtils::getInstance()->writeDataToFile(bytes, fullPath)) {
        logError("Image: cannot write \"%s\"", fullPath.c_str());
        return false;
    }
    return true;
}

} // namespace eng
