#pragma once
#include <cstdint>

namespace engine {

// A seedable random stream (xoshiro128**). Gameplay and cosmetic draws use separate streams so that
// an effect never shifts an outcome.
class Random {
public:
    explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull);
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // [min, max], both inclusive.
    float Range(float minInclusive, float maxInclusive);
    // [0, 1]
    float value();

    // The shared streams.
    static Random& Gameplay();
    static Random& Cosmetic();
    // Seeds both shared streams (the cosmetic one from a derived seed).
    static void InitState(uint64_t seed);

private:
    uint32_t s_[4];
};

} // namespace engine
