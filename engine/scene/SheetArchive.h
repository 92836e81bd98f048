#pragma once
// The enciphered texture archive that holds a sprite sheet's image:
//   "BSA1", u32 LE size of the PNG, u32 LE CRC-32 of the PNG, u32 LE length N,
//   then N bytes: the PNG compressed with zlib, zero-padded to a multiple of
//   four (at least eight), enciphered with XXTEA under a 128-bit key.
// Reading deciphers, inflates and checks size and CRC, so a wrong key and a
// damaged file both fail cleanly.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class SheetArchive {
public:
    using Key = std::array<uint32_t, 4>;

    static std::vector<uint8_t> pack(const std::vector<uint8_t>& png, const Key& key);
    // False with the reason in `error`.
    static bool unpack(const uint8_t* data, size_t size, const Key& key, std::vector<uint8_t>& png,
                       std::string& error);

    // "K1,K2,K3,K4": decimal or 0x-prefixed hexadecimal numbers.
    static bool parseKey(const std::string& text, Key& key);

    // XXTEA over n >= 2 words, in place.
    static void encipher(uint32_t* words, size_t n, const Key& key);
    static void decipher(uint32_t* words, size_t n, const Key& key);
};

} // namespace eng
