#pragma once

#include "platform/random_source.h"

#include <cstdint>
#include <random>

namespace quorvel {

// The fire's random source: nothing seeds it, so every run sees the same sequence.
class FixedSeedRandom final : public RandomSource {
public:
    static constexpr std::uint64_t DefaultSeed = 20091111;

    explicit FixedSeedRandom(std::uint64_t seed = DefaultSeed) : engine_(seed) {}
    double Next() override;

private:
    std::mt19937_64 engine_;
};

} // namespace quorvel
