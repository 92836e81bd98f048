#include "engine/base/Random.h"

namespace eng {

Random& Random::shared() {
    static Random instance;
    return instance;
}

void Random::seed(uint32_t seed) { m_engine.seed(seed); }

int32_t Random::rand31() { return static_cast<int32_t>(m_engine() >> 1); }

float Random::fraction() {
    // Computed in double so that the float result stays below 1.
    double f = static_cast<double>(rand31()) / 2147483648.0;
    float r = static_cast<float>(f);
    return r < 1.f ? r : 0.99999994f;
}

uint32_t Random::arc4random() { return m_engine(); }

uint32_t Random::uniform(uint32_t n) { return n == 0 ? 0 : arc4random() % n; }

} // namespace eng
