#include "platform/win32/win32_process_control.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace quorvel {

void Win32ProcessControl::Wait(std::chrono::milliseconds duration) {
    ::Sleep(static_cast<DWORD>(duration.count()));
}

void Win32ProcessControl::EndNow() {
    // TerminateProcess, not ExitProcess: no DLL's detach handler and no atexit handler runs.
    // What the program wrote is already on disk; the kernel closes the handles.
    std::fflush(nullptr);
    ::TerminateProcess(::GetCurrentProcess(), 0);
    std::_Exit(0); // only if the termination itself was refused
}

} // namespace quorvel
