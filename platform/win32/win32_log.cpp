#include "platform/win32/win32_log.h"

#include "platform/win32/utf16.h"
#include "platform/win32/win32_handle.h"

#include <windows.h>

#include <string>

namespace quorvel::win32 {
namespace {

std::wstring EnvironmentValue(const wchar_t* name) {
    std::wstring value(64, L'\0');
    for (;;) {
        const DWORD length =
            ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            return {};
        }
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length); // the size asked for, with room for the terminator
    }
}

struct LogSettings {
    std::string rules;
    std::wstring file;
};

const LogSettings& Settings() {
    static const LogSettings FromEnvironment{Utf8FromWide(EnvironmentValue(L"QT_LOGGING_RULES")),
                                             EnvironmentValue(L"QUORVEL_LOG_FILE")};
    return FromEnvironment;
}

// One WriteFile a line on a file opened for appending only: lines of several processes (the
// program and a second start) stay whole.
bool AppendLine(const std::wstring& path, const std::string& line) {
    const Win32Handle file(::CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        return false;
    }
    DWORD written = 0;
    return ::WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written,
                       nullptr) != 0 &&
           written == line.size();
}

void WriteStandardError(const std::string& line) {
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD mode = 0;
    DWORD written = 0;
    if (::GetConsoleMode(error, &mode) != 0) {
        // A console shows UTF-16 right whatever its code page.
        const std::wstring wide = WideFromUtf8(line);
        ::WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    ::WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

} // namespace

bool LogEnabled(std::string_view category, LogLevel level) {
    return LogRulesEnable(Settings().rules, category, level);
}

void Log(std::string_view category, std::string_view text, LogLevel level) {
    if (!LogEnabled(category, level)) {
        return;
    }
    std::string line;
    line.reserve(category.size() + text.size() + 3);
    line.append(category).append(": ").append(text).push_back('\n');
    const LogSettings& settings = Settings();
    // A log file that cannot be written still leaves the line where a console shows it.
    if (settings.file.empty() || !AppendLine(settings.file, line)) {
        WriteStandardError(line);
    }
}

} // namespace quorvel::win32
