/*
 * Turns random numbers into flame seeds through one shared half-to-even rounding.
 */
#include "core/fire_animation.h"

#include <cmath>

namespace quorvel {

double RoundHalfEven(double x) {
    const double below = std::floor(x);
    const double fraction = x - below;
    if (fraction > 0.5) {
        return below + 1.0;
    }
    if (fraction < 0.5) {
        return below;
    }
    // An exact half: 2.5 has the even floor 2 and stays there, while 3.5 goes up to 4.
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

int FireSeedColumn(double r) {
    // Runs from 6.25, rounded to 6, to just under 18.75, rounded to 19.
    return static_cast<int>(RoundHalfEven(12.5 * r + 6.25));
}

std::int32_t FireSeedValue(double r) {
    return static_cast<std::int32_t>(RoundHalfEven(20000.0 * r));
}

} // namespace quorvel
