// libFuzzer's entry for the name rules rules.
#include "tests/fuzz/fuzz_entry.h"
#include "tests/fuzz/name_rules_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return quorvel::fuzz::RunCheck(data, size, quorvel::fuzz::BrokenNameRulesInvariant);
}
