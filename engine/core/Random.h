// Random numbers of a world: unseeded by default, reproducible with a seed (`--seed N`).
#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace engine {

class Random {
  public:
    explicit Random(std::optional<std::uint64_t> seed = std::nullopt);
    /// Uniform integer in [a, b); returns a when b <= a.
    int range(int a, int b);
    /// Uniform real in [a, b], both ends included.
    float range(float a, float b);
    /// Uniform real in [0, 1].
    float value() { return range(0.0f, 1.0f); }
    void reseed(std::uint64_t seed) { engine_.seed(seed); }

  private:
    std::mt19937_64 engine_;
};

}  // namespace engine
