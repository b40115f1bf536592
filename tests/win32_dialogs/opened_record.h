#pragma once

#include "tests/platform/win32/win32_temp_folder.h"

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

namespace quorvel::test {

// What the stand-in xdg-open (first on the tests' PATH) was handed while this lives: the record
// it writes, emptied for each test (the tests that open take turns).
class OpenedRecord final {
public:
    OpenedRecord() : windowsPath_(WindowsView(OPENED_RECORD)) {
        std::error_code ignored;
        std::filesystem::remove(windowsPath_, ignored);
    }

    // The lines written so far, once they end with `last`, or what there is after two minutes.
    std::string WaitFor(const std::string& last) const {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        std::string text;
        while (std::chrono::steady_clock::now() < giveUp) {
            text = ReadBytes(windowsPath_);
            if (text.ends_with(last + "\n")) {
                break;
            }
            // The stand-in runs in a process of its own, out of reach of any event to wait on.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return text;
    }

private:
    // Wine shows the Unix root as drive Z:.
    static std::filesystem::path WindowsView(std::string_view unixPath) {
        std::wstring path = L"Z:";
        for (const char c : unixPath) {
            path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
        }
        return path;
    }

    std::filesystem::path windowsPath_;
};

} // namespace quorvel::test
