#pragma once

#include "platform/random_source.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quorvel {

// The heat grids of the About window's two flames: 26 columns (i) by 61 rows (j), cell (i, j)
// at i + 26 * j, so a whole grid moves in one block copy.
inline constexpr int FireColumns = 26;
inline constexpr int FireRows = 61;
using FireGrid = std::array<std::int32_t, std::size_t{FireColumns} * FireRows>;

constexpr int FireCell(int i, int j) {
    return i + FireColumns * j;
}

// Both grids start cold and keep their heat for the life of the window, also while it is hidden.
struct FireGrids {
    FireGrid FireNow{};
    FireGrid FireNext{};
};

struct FireRgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const FireRgb&, const FireRgb&) = default;
};

// Black through red and yellow to white: each component ramps over its own band of 256.
constexpr FireRgb FireColour(std::int32_t heat) {
    const auto band = [heat](std::int32_t low) -> int {
        if (heat < low) {
            return 0;
        }
        if (heat > low + 255) {
            return 255;
        }
        return static_cast<int>(heat - low);
    };
    return {band(0), band(256), band(512)};
}

// To the nearest integer, a half going to the even neighbour, whatever the FPU's rounding mode.
double RoundHalfEven(double x);

// Where a seed lands, from one random number in [0, 1): columns 6 to 19 only.
int FireSeedColumn(double r);
// A seed's heat, from one random number in [0, 1): 0 to 20000.
std::int32_t FireSeedValue(double r);

// The rows a frame computes (1 to 58) and the columns (1 to 24); the border stays cold.
inline constexpr int FireFirstColumn = 1;
inline constexpr int FireLastColumn = 24;
inline constexpr int FireFirstRow = 1;
inline constexpr int FireLastRow = 58;

// The two strips on the About window's client area, over both ends of its picture: row 1 is
// the bottom of a flame.
constexpr int FireLeftStripX(int i) {
    return i + 3;
}
constexpr int FireRightStripX(int i) {
    return i + 182;
}
constexpr int FireStripY(int j) {
    return 84 - j;
}

// One step of the grids: three seeds in row 1 of FireNow (column, value, column, value, column,
// value from the source), then every cell (i, j + 1) of FireNext becomes the 3 x 3 sum around
// (i, j) of FireNow divided by 9.5, and paint(i, j, colour) is called for it, columns outer, rows
// inner; last FireNext is copied over FireNow. Allocates nothing.
template <typename Painter> void FireStep(FireGrids& grids, RandomSource& random, Painter&& paint) {
    FireGrid& now = grids.FireNow;
    FireGrid& next = grids.FireNext;
    for (int seed = 0; seed < 3; ++seed) {
        const int column = FireSeedColumn(random.Next());
        now[FireCell(column, 1)] = FireSeedValue(random.Next());
    }
    for (int i = FireFirstColumn; i <= FireLastColumn; ++i) {
        for (int j = FireFirstRow; j <= FireLastRow; ++j) {
            std::int32_t sum = 0;
            for (int dj = -1; dj <= 1; ++dj) {
                const int row = FireCell(i, j + dj);
                sum += now[row - 1] + now[row] + now[row + 1];
            }
            const auto heat = static_cast<std::int32_t>(RoundHalfEven(sum / 9.5));
            paint(i, j, FireColour(heat));
            next[FireCell(i, j + 1)] = heat;
        }
    }
    std::memcpy(now.data(), next.data(), sizeof(FireGrid));
}

} // namespace quorvel
