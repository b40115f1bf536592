#include "core/fire_animation.h"
#include "core/fixed_seed_random.h"

#include <benchmark/benchmark.h>

namespace quorvel {
namespace {

// One frame of both flames' arithmetic, the painting reduced to a checksum.
void BM_FireStep(benchmark::State& state) {
    FireGrids grids;
    FixedSeedRandom random;
    for (auto _ : state) {
        int painted = 0;
        FireStep(grids, random, [&](int, int, FireRgb colour) { painted += colour.r; });
        benchmark::DoNotOptimize(painted);
    }
}
BENCHMARK(BM_FireStep);

} // namespace
} // namespace quorvel
