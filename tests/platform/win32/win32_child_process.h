#pragma once

#include "platform/win32/win32_handle.h"

#include <windows.h>

#include <filesystem>
#include <string>

namespace quorvel::test {

// A program the test started; its handles close with it.
struct Win32ChildProcess {
    Win32Handle process;
    Win32Handle thread;
    DWORD error = 0; // CreateProcessW's error when nothing started
};

// Starts program with commandLine, which names the program first as a child's argv[0].
inline Win32ChildProcess StartChildProcess(const std::filesystem::path& program,
                                           std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    Win32ChildProcess child;
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &started)) {
        child.error = ::GetLastError();
        return child;
    }
    child.process = Win32Handle(started.hProcess);
    child.thread = Win32Handle(started.hThread);
    return child;
}

} // namespace quorvel::test
