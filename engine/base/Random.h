#pragma once
// The game's random source, seedable so tests and scripted runs repeat.
// Offers the two idioms the game uses: a fraction rand() * 2^-31 in [0, 1),
// and arc4random() % n.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    static Random& shared();

    void seed(uint32_t seed);
    // An integer in [0, 2^31), as rand() gives it.
    int32_t rand31();
    // rand31() * 2^-31: a fraction in [0, 1).
    float fraction();
    // A full 32-bit random number.
    uint32_t arc4random();
    // arc4random() % n; 0 when n is 0.
    uint32_t uniform(uint32_t n);

private:
    std::mt19937 m_engine{20260101u};
};

inline float randomFraction() { return Random::shared().fraction(); }
inline uint32_t arc4random() { return Random::shared().arc4random(); }

} // namespace eng
