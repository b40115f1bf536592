/*
 * Times two helpers of the name rules on fixed inputs: one whole name put together from a prefix
 * and a stamp, and a typed text tested character by character.
 */
#include "core/name_rules.h"

#include <benchmark/benchmark.h>
#include <string>

namespace quorvel {
namespace {

void BM_ComposeName(benchmark::State& state) {
    const std::string prefix = "Text-";
    const std::string stamp = "21.12.2009-09.05.07";
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComposeName(prefix, stamp));
    }
}
BENCHMARK(BM_ComposeName);

// The filter runs for every typed character of the name and prefix boxes.
void BM_IsForbiddenNameChar(benchmark::State& state) {
    const std::u32string typed = U"Text-21.12.2009/09:05:07 Привет?*<>|\"";
    for (auto _ : state) {
        int forbidden = 0;
        for (const char32_t c : typed) {
            forbidden += IsForbiddenNameChar(c) ? 1 : 0;
        }
        benchmark::DoNotOptimize(forbidden);
    }
    // Items are characters, not passes, so the reported rate does not depend on the text's length.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(typed.size()));
}
BENCHMARK(BM_IsForbiddenNameChar);

} // namespace
} // namespace quorvel
