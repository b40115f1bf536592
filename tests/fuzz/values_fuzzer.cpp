// libFuzzer's entry: every input through the value conversions; a broken rule is a crash, so
// libFuzzer keeps the input as an artifact (to be copied into regressions/).
#include "tests/fuzz/value_invariants.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broken = quorvel::fuzz::BrokenValueInvariant(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (!broken.empty()) {
        std::fprintf(stderr, "broken rule: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
