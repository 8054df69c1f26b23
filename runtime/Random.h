// The game's random source: singles in [0, 1), reproducible from a seed.
#pragma once

#include <cstdint>
#include <random>

namespace zr {

class Random {
public:
    void seed(uint32_t value) { engine_.seed(value); }

    // 24 random bits scaled into [0, 1): every value is exact in a single
    // and the result can never round up to 1.
    float next() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }

private:
    std::mt19937 engine_{0};
};

} // namespace zr
