// libFuzzer's entry for the X selection's data. COMPOUND_TEXT needs an X server: an Xvfb of the
// fuzzer's own when one can be started, otherwise that part is left out (and said so once).
#include "tests/fuzz/fuzz_entry.h"
#include "tests/fuzz/x_selection_invariants.h"
#include "tests/support/xvfb_server.h"

#include <memory>
#include <stdexcept>

namespace {
std::unique_ptr<quorvel::test::XvfbServer> server;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    try {
        server = std::make_unique<quorvel::test::XvfbServer>();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "no X server (%s): COMPOUND_TEXT is not fuzzed\n", error.what());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return quorvel::fuzz::RunCheck(data, size, quorvel::fuzz::BrokenXSelectionInvariant);
}
