/*
 * Reads a process's signal masks from /proc, and keeps a signal ignored for the length of a scope,
 * putting the earlier disposition back at its end.
 */
#include "tests/support/signal_state.h"

#include "tests/support/temp_folder.h"

#include <cstdint>
#include <stdexcept>

namespace quorvel::test {

bool SignalInMask(pid_t pid, const std::string& mask, int signal) {
    const std::string status = ReadFileBytes("/proc/" + std::to_string(pid) + "/status");
    // The leading newline and the colon let only a whole field name at the start of a line match.
    const std::string label = "\n" + mask + ":\t";
    const std::size_t at = status.find(label);
    if (at == std::string::npos) {
        throw std::runtime_error("no " + mask + " in the status of " + std::to_string(pid));
    }
    // Signal n is bit n - 1 of a hexadecimal mask: for signal 2, a mask ending in 2 shifted right
    // by 1 leaves 1.
    const std::uint64_t bits = std::stoull(status.substr(at + label.size(), 16), nullptr, 16);
    return ((bits >> (signal - 1)) & 1U) != 0;
}

ScopedIgnoredSignal::ScopedIgnoredSignal(int signal) : signal_(signal) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (::sigaction(signal_, &ignore, &previous_) != 0) {
        throw std::runtime_error("sigaction failed");
    }
}

ScopedIgnoredSignal::~ScopedIgnoredSignal() {
    ::sigaction(signal_, &previous_, nullptr);
}

} // namespace quorvel::test
