#pragma once
#include <cstdint>
#include <random>

namespace Runtime {

// The device's seedable random source (dice, upload delays). Device-scoped.
class Random {
public:
    static Random& Device();
    void Seed(std::uint64_t seed) { engine_.seed(seed); }
    // Integer in [minInclusive, maxExclusive).
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
    }
    // Float in [min, max], both ends possible.
    float Range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1))(engine_);
    }

private:
    std::mt19937_64 engine_{std::random_device{}()};
};

inline Random& Random::Device() {
    static thread_local Random r;
    return r;
}

}  // namespace Runtime
