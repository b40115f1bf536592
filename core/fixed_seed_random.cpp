#include "core/fixed_seed_random.h"

namespace quorvel {

double FixedSeedRandom::Next() {
    // The top 53 bits as a fraction: exact in a double and never 1.0, which
    // std::generate_canonical does not promise.
    constexpr double Scale = 1.0 / 9007199254740992.0; // 2^-53
    return static_cast<double>(engine_() >> 11) * Scale;
}

} // namespace quorvel
