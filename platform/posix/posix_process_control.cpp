#include "platform/posix/posix_process_control.h"

#include <cstdio>
#include <thread>
#include <unistd.h>

namespace quorvel {

void PosixProcessControl::Wait(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

void PosixProcessControl::EndNow() {
    // No destructor or handler runs after this; what the program wrote is already on disk.
    std::fflush(nullptr);
    ::_exit(0);
}

} // namespace quorvel
