#pragma once

#include "platform/win32/win32_program_folder.h"
#include "tests/platform/win32/win32_child_process.h"
#include "tests/platform/win32/win32_temp_folder.h"

#include <windows.h>

#include <filesystem>
#include <string>

namespace quorvel::test {

// Runs a helper program of the tests' folder to its end and gives its exit code, or the error
// that kept it from starting or ending within two minutes.
inline DWORD RunHelper(const wchar_t* name, const std::wstring& arguments) {
    const std::filesystem::path program = FromUtf8(Win32ProgramFolder()) / name;
    const Win32ChildProcess child =
        StartChildProcess(program, L"\"" + program.wstring() + L"\" " + arguments);
    if (!child.process.Valid()) {
        return child.error;
    }
    if (::WaitForSingleObject(child.process.get(), 120000) != WAIT_OBJECT_0) {
        return WAIT_TIMEOUT;
    }
    DWORD exitCode = 1;
    ::GetExitCodeProcess(child.process.get(), &exitCode);
    return exitCode;
}

} // namespace quorvel::test
