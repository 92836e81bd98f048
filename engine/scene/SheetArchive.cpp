#include "engine/scene/SheetArchive.h"

#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {

constexpr uint32_t kDelta = 0x9e3779b9u;
constexpr size_t kHeaderSize = 16;
// Larger claims are damage, not images.
constexpr uint32_t kMaxImageBytes = 256u * 1024u * 1024u;

inline uint32_t mix(uint32_t y, uint32_t z, uint32_t sum, size_t p, uint32_t e, const SheetArchive::Key& k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t getU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

void SheetArchive::encipher(uint32_t* v, size_t n, const Key& key) {
    if (n < 2) return;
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
        y = v[0];
        z = v[n - 1] += mix(y, z, sum, p, e, key);
    } while (--rounds);
}

void SheetArchive::decipher(uint32_t* v, size_t n, const Key& key) {
    if (n < 2) return;
    uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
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

std::vector<uint8_t> SheetArchive::pack(const std::vector<uint8_t>& png, const Key& key) {
    uLongf bound = compressBound(static_cast<uLong>(png.size()));
    std::vector<uint8_t> packed(bound);
    if (compress2(packed.data(), &bound, png.data(), static_cast<uLong>(png.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.resize(bound);
    size_t padded = (packed.size() + 3) / 4 * 4;
    if (padded < 8) padded = 8;
    packed.resize(padded, 0);

    std::vector<uint32_t> words(padded / 4);
    for (size_t i = 0; i < words.size(); ++i) words[i] = getU32(packed.data() + i * 4);
    encipher(words.data(), words.size(), key);

    std::vector<uint8_t> out{'B', 'S', 'A', '1'};
    putU32(out, static_cast<uint32_t>(png.size()));
    putU32(out, static_cast<uint32_t>(crc32(0L, png.data(), static_cast<uInt>(png.size()))));
    putU32(out, static_cast<uint32_t>(padded));
    for (uint32_t w : words) putU32(out, w);
    return out;
}

bool SheetArchive::unpack(const uint8_t* data, size_t size, const Key& key, std::vector<uint8_t>& png,
                          std::string& error) {
    png.clear();
    if (!data || size < kHeaderSize || std::memcmp(data, "BSA1", 4) != 0) {
        error = "not a texture archive";
        return false;
    }
    uint32_t original = getU32(data + 4);
    uint32_t crc = getU32(data + 8);
    uint32_t length = getU32(data + 12);
    if (length < 8 || length % 4 != 0 || length > size - kHeaderSize) {
        error = "archive truncated or damaged";
        return false;
    }
    if (original == 0 || original > kMaxImageBytes) {
        error = "archive header damaged";
        return false;
    }
    std::vector<uint32_t> words(length / 4);
    for (size_t i = 0; i < words.size(); ++i) words[i] = getU32(data + kHeaderSize + i * 4);
    decipher(words.data(), words.size(), key);
    std::vector<uint8_t> packed(length);
    for (size_t i = 0; i < words.size(); ++i)
        for (int b = 0; b < 4; ++b) packed[i * 4 + b] = static_cast<uint8_t>(words[i] >> (8 * b));

    png.resize(original);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        error = "zlib failed";
        return false;
    }
    zs.next_in = packed.data();
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = png.data();
    zs.avail_out = static_cast<uInt>(png.size());
    int rc = inflate(&zs, Z_FINISH);
    size_t produced = zs.total_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced != original ||
        crc32(0L, png.data(), static_cast<uInt>(png.size())) != crc) {
        png.clear();
        error = "wrong key or damaged archive";
        return false;
    }
    return true;
}

bool SheetArchive::parseKey(const std::string& text, Key& key) {
    Key out{};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        size_t comma = text.find(',', start);
        if ((i < 3) != (comma != std::string::npos)) return false;
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        while (!part.empty() && part.front() == ' ') part.erase(part.begin());
        while (!part.empty() && part.back() == ' ') part.pop_back();
        if (part.empty() || part[0] == '-') return false;
        errno = 0;
        char* end = nullptr;
        unsigned long long v = std::strtoull(part.c_str(), &end, 0);
        if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull) return false;
        out[i] = static_cast<uint32_t>(v);
        start = comma + 1;
    }
    key = out;
    return true;
}

} // namespace eng
