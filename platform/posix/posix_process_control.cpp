#include "platform/posix/posix_process_control.h"

#include <cstdio>
#include <thread>
#include <unistd.h>

#ifdef QUORVEL_SANITIZE
#include <sanitizer/lsan_interface.h>
#endif

namespace quorvel {

void PosixProcessControl::Wait(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

void PosixProcessControl::EndNow() {
    // No destructor or handler runs after this; what the program wrote is already on disk.
    std::fflush(nullptr);
#ifdef QUORVEL_SANITIZE
    // _exit skips the leak checker's run at exit, so it runs here, while everything the program
    // still uses is reachable; a leak fails the run.
    if (__lsan_do_recoverable_leak_check() != 0) {
        ::_exit(LeakExitCode);
    }
#endif
    ::_exit(0);
}

} // namespace quorvel
