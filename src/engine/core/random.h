#pragma once

#include <cstdint>
#include <random>

namespace soma {

// Pseudo-random choices of the application, such as the order of questions. Not for secrets.
class Random {
public:
    Random() : generator(std::random_device()()) {}

    void Seed(std::uint32_t seed) { generator.seed(seed); }

    // From 0 up to 1.
    float Value() { return std::uniform_real_distribution<float>()(generator); }

    // From `low` up to, but without, `high`; `low` when that range is empty.
    int Range(int low, int high) { return high > low ? std::uniform_int_distribution(low, high - 1)(generator) : low; }

private:
    std::mt19937 generator;
};

} // namespace soma
