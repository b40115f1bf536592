// libFuzzer's entry for the stored settings values and the file name's stamp.
#include "tests/fuzz/fuzz_entry.h"
#include "tests/fuzz/value_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return quorvel::fuzz::RunCheck(data, size, quorvel::fuzz::BrokenValueInvariant);
}
