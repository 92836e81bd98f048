/*
 * Enciphers and deciphers 8-byte blocks with DES, spelled out bit by bit: toBits spreads bytes
 * into arrays with one bit per element, the tables pick from these by position, and packBits packs
 * the result again. GenSubKey must fill the sixteen subkeys before cipherBlock runs. cipherBlock
 * sends one half through SReplace in each round and serves both directions, which differ only in
 * the order of the subkeys. The public block functions pair these two steps for a single block or
 * a whole buffer.
 */
#include "game/core/DES.h"

#include <cstring>

namespace {

// Tables of the standard, bit numbers counted from 1.
constexpr uint8_t kIP[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7,
};
// Undoes kIP: kIP[0] is 58 and brings bit 58 to place 1, and kFP[57] is 1 and takes it back to
// place 58.
constexpr uint8_t kFP[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25,
};
// Widens 32 bits to 48 by using the edge bits of each group of four twice: the first two groups of
// six are 32 1 2 3 4 5 and 4 5 6 7 8 9.
constexpr uint8_t kE[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
    12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
    22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1,
};
constexpr uint8_t kP[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25,
};
// The first 28 entries fill one half of the key state and the rest the other. Multiples of 8 do
// not occur, which is how the parity bits drop out.
constexpr uint8_t kPC1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4,
};
// The first 24 entries stay within 1 to 28 and the others within 29 to 56, so each half of the key
// state feeds its own half of the subkey.
constexpr uint8_t kPC2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32,
};
// The steps add up to 28, one full turn of a 28-bit half.
constexpr uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr uint8_t kS[8][64] = {
    {14, 4,  13, 1,  2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0,  7,
     0,  15, 7,  4,  14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3,  8,
     4,  1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5,  0,
     15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7,  2,  13, 12, 0,  5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0,  1,  10, 6,  9,  11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8,  12, 6,  9,  3,  2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3,  4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8,  15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3,  0,  6,  9,  10, 1,  2,  8,  5,  11, 12, 4,  15,
     13, 8,  11, 5,  6,  15, 0,  3,  4,  7,  2,  12, 1,  10, 14, 9,
     10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3,  14, 5,  2,  8,  4,
     3,  15, 0,  6,  10, 1,  13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0,  14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9,  8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3,  0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7,  12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9,  7,  5,  10, 6,  1,
     13, 0,  11, 7,  4,  9,  1,  10, 14, 3,  5,  12, 2,  15, 8,  6,
     1,  4,  11, 13, 12, 3,  7,  14, 10, 15, 6,  8,  0,  5,  9,  2,
     6,  11, 13, 8,  1,  4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8,  10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11},
};

// Bit i (0-based, MSB first) of a byte string.
inline uint8_t bitOf(const uint8_t* bytes, int i) { return (bytes[i >> 3] >> (7 - (i & 7))) & 1u; }

// Unpacks n bytes into 8n one-bit values, MSB first.
void toBits(const uint8_t* bytes, int n, uint8_t* bits) {
    for (int i = 0; i < n * 8; ++i) bits[i] = bitOf(bytes, i);
}

// Only the one bits are written, so the output is cleared first. It covers nbits / 8 bytes rounded
// up: 48 bits touch 6 bytes, 32 bits touch 4.
void packBits(const uint8_t* bits, int nbits, uint8_t* out) {
    std::memset(out, 0, static_cast<size_t>((nbits + 7) / 8));
    for (int i = 0; i < nbits; ++i)
        if (bits[i]) out[i >> 3] |= static_cast<uint8_t>(0x80u >> (i & 7));
}

} // namespace

void DES::Bin2ASCII(const uint8_t bits[64], uint8_t out[8]) { packBits(bits, 64, out); }

void DES::GenSubKey(const uint8_t key[8], uint8_t subKeys[16][8]) {
    uint8_t keyBits[64];
    toBits(key, 8, keyBits);
    uint8_t cd[56];
    // Table positions count from 1 and arrays from 0, hence the minus one here and in the other
    // permutations.
    for (int i = 0; i < 56; ++i) cd[i] = keyBits[kPC1[i] - 1];
    for (int round = 0; round < 16; ++round) {
        for (int s = 0; s < kShifts[round]; ++s) {
            // Rotates each half left by one place within its own 28 elements. The memmove
            // overwrites the first bit of a half, so both are saved beforehand. cd carries over
            // from round to round, so the rotations accumulate.
            uint8_t c0 = cd[0], d0 = cd[28];
            std::memmove(cd, cd + 1, 27);
            cd[27] = c0;
            std::memmove(cd + 28, cd + 29, 27);
            cd[55] = d0;
        }
        uint8_t k[48];
        for (int i = 0; i < 48; ++i) k[i] = cd[kPC2[i] - 1];
        // packBits fills only the first 6 bytes; this gives the last two a fixed value.
        std::memset(subKeys[round], 0, 8);
        packBits(k, 48, subKeys[round]);
    }
}

void DES::SReplace(uint8_t block[6]) {
    uint8_t in[48];
    toBits(block, 6, in);
    uint8_t sOut[32];
    for (int box = 0; box < 8; ++box) {
        const uint8_t* b = in + box * 6;
        // The outer two of the six bits choose the row, the inner four the column. For 011011 in
        // the first box that is row 1, column 13, so entry 29 with the value 5, which goes out as
        // 0101.
        int row = (b[0] << 1) | b[5];
        int col = (b[1] << 3) | (b[2] << 2) | (b[3] << 1) | b[4];
        uint8_t v = kS[box][row * 16 + col];
        for (int j = 0; j < 4; ++j) sOut[box * 4 + j] = (v >> (3 - j)) & 1u;
    }
    uint8_t p[32];
    for (int i = 0; i < 32; ++i) p[i] = sOut[kP[i] - 1];
    // Bytes 4 and 5 still hold the input afterwards; cipherBlock reads just the first four.
    packBits(p, 32, block);
}

void DES::cipherBlock(const uint8_t in[8], const uint8_t subKeys[16][8], bool decipher, uint8_t out[8]) {
    uint8_t inBits[64];
    toBits(in, 8, inBits);
    uint8_t lr[64];
    for (int i = 0; i < 64; ++i) lr[i] = inBits[kIP[i] - 1];
    uint8_t* l = lr;
    uint8_t* r = lr + 32;
    for (int round = 0; round < 16; ++round) {
        // Deciphering takes the subkeys from last to first, so each round cancels its counterpart.
        const uint8_t* k = subKeys[decipher ? 15 - round : round];
        uint8_t e[48];
        for (int i = 0; i < 48; ++i) e[i] = r[kE[i] - 1];
        uint8_t block[6];
        packBits(e, 48, block);
        for (int i = 0; i < 6; ++i) block[i] ^= k[i];
        SReplace(block);
        uint8_t f[32];
        toBits(block, 4, f);
        for (int i = 0; i < 32; ++i) {
            // The old right half moves left, and the new right half is the old left one mixed with
            // f. newR must be worked out before l[i] is overwritten; f was finished before this
            // loop, so changing r here cannot disturb it.
            uint8_t newR = l[i] ^ f[i];
            l[i] = r[i];
            r[i] = newR;
        }
    }
    // The halves swap once more before the final permutation.
    uint8_t rl[64];
    // The loop also swaps after its last round. Putting r first undoes that swap, and this is what
    // lets the same routine restore the input under reversed subkeys.
    std::memcpy(rl, r, 32);
    std::memcpy(rl + 32, l, 32);
    uint8_t outBits[64];
    for (int i = 0; i < 64; ++i) outBits[i] = rl[kFP[i] - 1];
    Bin2ASCII(outBits, out);
}

void DES::endes(const uint8_t in[8], const uint8_t key[8], uint8_t out[8]) {
    uint8_t subKeys[16][8];
    GenSubKey(key, subKeys);
    cipherBlock(in, subKeys, false, out);
}

void DES::undes(const uint8_t in[8], const uint8_t key[8], uint8_t out[8]) {
    uint8_t subKeys[16][8];
    GenSubKey(key, subKeys);
    cipherBlock(in, subKeys, true, out);
}

void DES::endesBlocks(const uint8_t* in, size_t n, const uint8_t key[8], uint8_t* out) {
    uint8_t subKeys[16][8];
    GenSubKey(key, subKeys);
    // Handles whole blocks only: for n = 20 it runs at 0 and 8, and out[16] to out[19] are not
    // written.
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint8_t block[8];
        cipherBlock(in + i, subKeys, false, block);
        std::memcpy(out + i, block, 8);
    }
}

void DES::undesBlocks(const uint8_t* in, size_t n, const uint8_t key[8], uint8_t* out) {
    uint8_t subKeys[16][8];
    GenSubKey(key, subKeys);
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint8_t block[8];
        cipherBlock(in + i, subKeys, true, block);
        std::memcpy(out + i, block, 8);
    }
}
