/*
 * Turns RGBA pixels into a compressed, enciphered archive and back. pack() compresses, takes the
 * CRC, pads to whole words and enciphers; unpack() goes the other way. The CRC covers the
 * compressed bytes before enciphering, so it can be checked only after deciphering, and that
 * happens before zstd sees the data. The two directions mirror each other step by step, so a
 * change of format on one side needs the same change on the other.
 */
#include "engine/scene/SheetArchive.h"

#include <zlib.h>
#include <zstd.h>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {

constexpr uint32_t kDelta = 0x9e3779b9u;
// Four bytes of mark and five 32-bit fields: 4 + 5 * 4 = 24.
constexpr size_t kHeaderSize = 24;
// Packing happens once, in the asset generator: spend the time there.
constexpr int kPackLevel = 19;
// Larger claims are damage, not images.
constexpr uint32_t kMaxImageBytes = 256u * 1024u * 1024u;

// z is the word before position p and y the one after it, going round at the ends; the sums wrap
// modulo 2^32. Both directions must pass the same values for a position, or deciphering does not
// undo enciphering.
inline uint32_t mix(uint32_t y, uint32_t z, uint32_t sum, size_t p, uint32_t e, const SheetArchive::Key& k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t getU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A sheet is tens of megabytes touched once: on Linux, ask for large pages
// so the first touch costs a few faults instead of thousands.
void adviseLargePages(void* data, size_t size) {
#ifdef __linux__
    constexpr uintptr_t kLarge = 2u * 1024u * 1024u;
    // Only whole 2 MiB blocks inside the buffer are named: 5 MiB starting at address 3 MiB gives
    // the range from 4 to 8 MiB. A buffer that holds no whole block gives end <= begin and no
    // call.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kLarge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

} // namespace

void SheetArchive::encipher(uint32_t* v, size_t n, const Key& key) {
    if (n < 2) return;
    // Short blocks get more rounds: 2 words take 32, 13 take 10, and 53 or more take 6.
    uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
    uint32_t sum = 0, z = v[n - 1], y;
    do {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        size_t p;
        for (p = 0; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mix(y, z, sum, p, e, key);
        }
        // The loop leaves p at n - 1, the index mix() needs for the last word, whose right
        // neighbour is the first.
        y = v[0];
        z = v[n - 1] += mix(y, z, sum, p, e, key);
    } while (--rounds);
}

void SheetArchive::decipher(uint32_t* v, size_t n, const Key& key) {
    if (n < 2) return;
    uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
    // Starts at the sum of the last enciphering round and counts down, from the last word to the
    // first, so each step sees the neighbours that were used to encipher it.
    uint32_t sum = rounds * kDelta, y = v[0], z;
    do {
        uint32_t e = (sum >> 2) & 3;
        size_t p;
        for (p = n - 1; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mix(y, z, sum, p, e, key);
        }
        z = v[n - 1];
        y = v[0] -= mix(y, z, sum, p, e, key);
        sum -= kDelta;
    } while (--rounds);
}

std::vector<uint8_t> SheetArchive::pack(const std::vector<uint8_t>& rgba, int width, int height, const Key& key) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4 ||
        rgba.size() > kMaxImageBytes)
        return {};
    std::vector<uint8_t> packed(ZSTD_compressBound(rgba.size()));
    size_t length = ZSTD_compress(packed.data(), packed.size(), rgba.data(), rgba.size(), kPackLevel);
    if (ZSTD_isError(length)) return {};
    packed.resize(length);
    // Taken before the padding is added, so it covers just the bytes counted by the stored length.
    uint32_t crc = static_cast<uint32_t>(crc32(0L, packed.data(), static_cast<uInt>(packed.size())));
    // 13 bytes become 16. The minimum of 8 is two words, because encipher() leaves a single word
    // unchanged.
    size_t padded = (packed.size() + 3) / 4 * 4;
    if (padded < 8) padded = 8;
    packed.resize(padded, 0);

    std::vector<uint32_t> words(padded / 4);
    for (size_t i = 0; i < words.size(); ++i) words[i] = getU32(packed.data() + i * 4);
    encipher(words.data(), words.size(), key);

    std::vector<uint8_t> out{'B', 'S', 'A', '2'};
    out.reserve(kHeaderSize + padded);
    putU32(out, static_cast<uint32_t>(width));
    putU32(out, static_cast<uint32_t>(height));
    putU32(out, static_cast<uint32_t>(length));
    putU32(out, crc);
    putU32(out, static_cast<uint32_t>(padded));
    for (uint32_t w : words) putU32(out, w);
    return out;
}

// Compares three bytes only, so that unpack() can tell another version by the fourth and report it
// separately.
bool SheetArchive::looksLikeArchive(const uint8_t* data, size_t size) {
    return data && size >= 4 && std::memcmp(data, "BSA", 3) == 0;
}

bool SheetArchive::unpack(const uint8_t* data, size_t size, const Key& key, int& width, int& height,
                          std::vector<uint8_t>& rgba, std::string& error) {
    rgba.clear();
    width = height = 0;
    if (!looksLikeArchive(data, size) || size < kHeaderSize) {
        error = "not a texture archive";
        return false;
    }
    if (data[3] != '2') {
        error = "texture archive of an older version; pack the sheet again";
        return false;
    }
    uint32_t w = getU32(data + 4);
    uint32_t h = getU32(data + 8);
    uint32_t compressed = getU32(data + 12);
    uint32_t crc = getU32(data + 16);
    uint32_t length = getU32(data + 20);
    // size is at least kHeaderSize here, so the subtraction cannot wrap. Bytes beyond the
    // enciphered block are ignored.
    if (length < 8 || length % 4 != 0 || length > size - kHeaderSize) {
        error = "archive truncated or damaged";
        return false;
    }
    if (w == 0 || h == 0 || uint64_t(w) * h * 4 > kMaxImageBytes || compressed == 0 || compressed > length) {
        error = "archive header damaged";
        return false;
    }
    std::vector<uint32_t> words(length / 4);
    for (size_t i = 0; i < words.size(); ++i) words[i] = getU32(data + kHeaderSize + i * 4);
    decipher(words.data(), words.size(), key);
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < words.size(); ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(words[i] >> (8 * b));
    words = {};
    const uint8_t* packed = bytes.data();
    // decipher() cannot fail; a wrong key just yields other bytes, and this is where it shows. The
    // padding is left out, as in pack().
    if (crc32(0L, packed, compressed) != crc) {
        error = "wrong key or damaged archive";
        return false;
    }
    // The CRC passed, so the stream is what was packed; the size checks
    // below only guard against a packer that lied.
    const size_t expected = static_cast<size_t>(w) * h * 4;
    // For an unknown or unreadable size zstd returns huge special values, which do not match
    // either and end here too.
    if (ZSTD_getFrameContentSize(packed, compressed) != expected) {
        error = "archive holds pixels of another size";
        return false;
    }
    // reserve() provides memory without writing to it, so the advice comes before resize() fills
    // the pixels with zeros, which is the first touch.
    rgba.reserve(expected);
    adviseLargePages(rgba.data(), expected);
    rgba.resize(expected);
    size_t produced = ZSTD_decompress(rgba.data(), rgba.size(), packed, compressed);
    if (ZSTD_isError(produced) || produced != expected) {
        rgba.clear();
        rgba.shrink_to_fit();
        error = "archive pixels damaged";
        return false;
    }
    // Set only on success; a failed call leaves both at 0.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool SheetArchive::parseKey(const std::string& text, Key& key) {
    Key out{};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        size_t comma = text.find(',', start);
        // The first three parts must end in a comma and the last must not, so three numbers are
        // refused and so are five.
        if ((i < 3) != (comma != std::string::npos)) return false;
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        while (!part.empty() && part.front() == ' ') part.erase(part.begin());
        while (!part.empty() && part.back() == ' ') part.pop_back();
        // strtoull would accept a minus sign and wrap the value round.
        if (part.empty() || part[0] == '-') return false;
        errno = 0;
        char* end = nullptr;
        // Base 0 lets the prefix decide: 10 is ten and 0x10 is sixteen. The next line refuses
        // trailing characters and values beyond 32 bits.
        unsigned long long v = std::strtoull(part.c_str(), &end, 0);
        if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull) return false;
        out[i] = static_cast<uint32_t>(v);
        // After the last part comma is npos and this wraps to 0, but start is not read again.
        start = comma + 1;
    }
    key = out;
    return true;
}

} // namespace eng
