// libFuzzer's entry for the launcher's side of the resident instance's socket: every input as
// the report of a run, read frame by frame; a broken rule is a crash.
#include "tests/fuzz/resident_message_invariants.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broken = quorvel::fuzz::BrokenResidentReportInvariant(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (!broken.empty()) {
        std::fprintf(stderr, "broken rule: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
