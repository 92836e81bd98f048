#pragma once
// The enciphered texture archive that holds a sprite sheet's image as raw
// pixels, so loading needs no picture decoder:
//   "BSA2", u32 LE width, u32 LE height, u32 LE length C of the compressed
//   pixels, u32 LE CRC-32 of those C bytes, u32 LE length N, then N bytes:
//   the RGBA8 rows (top first) compressed with zstd, zero-padded to a
//   multiple of four (at least eight), enciphered with XXTEA under a
//   128-bit key.
// Reading deciphers, checks the CRC and decompresses straight into the
// caller's pixel buffer, so a wrong key and a damaged file both fail
// cleanly and no second copy of the pixels is ever made.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class SheetArchive {
public:
    using Key = std::array<uint32_t, 4>;

    // Empty when the pixels do not match the size or cannot be compressed.
    static std::vector<uint8_t> pack(const std::vector<uint8_t>& rgba, int width, int height, const Key& key);
    // Whether the bytes begin like a texture archive (of any version).
    static bool looksLikeArchive(const uint8_t* data, size_t size);
    // False with the reason in `error` (and `rgba` empty).
    static bool unpack(const uint8_t* data, size_t size, const Key& key, int& width, int& height,
                       std::vector<uint8_t>& rgba, std::string& error);

    // "K1,K2,K3,K4": decimal or 0x-prefixed hexadecimal numbers.
    static bool parseKey(const std::string& text, Key& key);

    // XXTEA over n >= 2 words, in place.
    static void encipher(uint32_t* words, size_t n, const Key& key);
    static void decipher(uint32_t* words, size_t n, const Key& key);
};

} // namespace eng
