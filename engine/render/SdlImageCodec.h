#pragma once
// PNG and JPEG to and from RGBA8 pixels in memory, through SDL_image.
// Rows run top to bottom, four bytes per pixel (r, g, b, a).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng::codec {

// Decodes any image SDL_image reads. False with a reason in `error`.
bool decodeImage(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint8_t>& rgba,
                 std::string& error);
// PNG, with its alpha channel or as plain RGB.
bool encodePng(const uint8_t* rgba, int width, int height, bool withAlpha, std::vector<uint8_t>& out);
// JPEG (no alpha; the colour channels are written as they are).
bool encodeJpeg(const uint8_t* rgba, int width, int height, int quality, std::vector<uint8_t>& out);

} // namespace eng::codec
