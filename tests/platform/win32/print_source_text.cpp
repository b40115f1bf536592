// Writes SourceTextOfThisProcess() to the file named by QUORVEL_SOURCE_OUT, byte for byte.
#include "platform/win32/win32_command_line.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

int main() {
    std::wstring out(4096, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(L"QUORVEL_SOURCE_OUT", out.data(),
                                                   static_cast<DWORD>(out.size()));
    // Zero means the variable is unset or empty. When the buffer is too small the call returns the
    // size it needs, which is not below the buffer's size.
    if (length == 0 || length >= out.size()) {
        return 2;
    }
    out.resize(length);
    const std::string text = quorvel::SourceTextOfThisProcess();
    std::ofstream file(std::filesystem::path(out), std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closed before the test below, so that a failed flush also ends with 3.
    file.close();
    return file ? 0 : 3;
}
