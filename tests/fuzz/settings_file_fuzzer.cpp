// libFuzzer's entry for the settings file rules.
#include "tests/fuzz/fuzz_entry.h"
#include "tests/fuzz/settings_file_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return quorvel::fuzz::RunCheck(data, size, quorvel::fuzz::BrokenSettingsFileInvariant);
}
