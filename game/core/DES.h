#pragma once
// The block cipher of the save file: DES (FIPS 46-3) on single 8-byte
// blocks. Bit 1 of a block is the most significant bit of its first byte; the
// least significant bit of each key byte is parity and takes no part.
// No state: callers make one on the spot.
#include <cstddef>
#include <cstdint>

class DES {
public:
    // One block each way under an 8-byte key.
    void endes(const uint8_t in[8], const uint8_t key[8], uint8_t out[8]);
    void undes(const uint8_t in[8], const uint8_t key[8], uint8_t out[8]);

    // Whole buffers of n bytes (n a multiple of 8), block by block (ECB);
    // the key schedule is worked out once. in and out may be the same.
    void endesBlocks(const uint8_t* in, size_t n, const uint8_t key[8], uint8_t* out);
    void undesBlocks(const uint8_t* in, size_t n, const uint8_t key[8], uint8_t* out);

    // Steps of the cipher.
    // Key schedule: PC-1, rotations of the 28-bit halves, PC-2; each 48-bit
    // subkey is packed most significant bit first into the first 6 bytes.
    void GenSubKey(const uint8_t key[8], uint8_t subKeys[16][8]);
    // Packs 64 one-bit values (one per byte) into 8 bytes, MSB first.
    void Bin2ASCII(const uint8_t bits[64], uint8_t out[8]);
    // One round's S-box substitution and the permutation P on a 48-bit block;
    // the 32-bit result replaces the first 4 bytes.
    void SReplace(uint8_t block[6]);

private:
    void cipherBlock(const uint8_t in[8], const uint8_t subKeys[16][8], bool decipher, uint8_t out[8]);
};
