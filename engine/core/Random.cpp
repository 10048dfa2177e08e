/*
 * Seeds a 64-bit Mersenne Twister, from the given seed or two draws of the system's random device,
 * and maps its output onto integer and real ranges.
 */
#include "engine/core/Random.h"

namespace engine {

Random::Random(std::optional<std::uint64_t> seed) {
    if (seed) {
        engine_.seed(*seed);
    } else {
        std::random_device device;
        engine_.seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
    }
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    // The distribution includes both ends, hence the - 1: range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<long long> d(a, static_cast<long long>(b) - 1);
    return static_cast<int>(d(engine_));
}

float Random::range(float a, float b) {
    // 2^24 + 1 equally likely steps from 0 to 1 inclusive: both ends can come up.
    constexpr std::uint64_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint64_t> d(0, kSteps);
    const double u = static_cast<double>(d(engine_)) / static_cast<double>(kSteps);
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

}  // namespace engine
