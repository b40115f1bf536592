#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quorvel::fuzz {

using Check = std::string (*)(std::string_view input);

// One input through one target's rules; a broken rule is a crash, so libFuzzer keeps the input
// as an artifact (to be copied into regressions/<target>/).
inline int RunCheck(const std::uint8_t* data, std::size_t size, Check check) {
    const std::string broken = check(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!broken.empty()) {
        std::fprintf(stderr, "broken rule: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}

} // namespace quorvel::fuzz
