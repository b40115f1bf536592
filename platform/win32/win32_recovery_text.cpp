/*
 * Turns a journal recovery, a path or a Windows error code into text for one log line. Paths lose
 * their long prefix while still wide, then become UTF-8, are escaped and only then quoted, so the
 * outer quotes stay plain. The recovery line is put together by a shared wording function, which
 * gets the path and the error already formatted.
 */
#include "platform/win32/win32_recovery_text.h"

#include "platform/win32/utf16.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string_view>

namespace quorvel {
namespace {

std::wstring WithoutLongPrefix(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        return L"\\\\" + path.substr(8);
    }
    if (path.rfind(L"\\\\?\\", 0) == 0) {
        return path.substr(4);
    }
    return path;
}

std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 sequences whole; a tab becomes
        // "\x09". Backslashes are not doubled, so paths stay readable.
        if (code < 0x20 || code == 0x7F || byte == '"') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", code);
            escaped += hex;
        } else {
            escaped += byte;
        }
    }
    return escaped;
}

std::string Quoted(const std::wstring& path) {
    return "\"" + Escaped(Utf8FromWide(WithoutLongPrefix(path))) + "\"";
}

std::string ErrorText(DWORD error) {
    if (error == 0) {
        return {};
    }
    LPWSTR buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    // FormatMessageW allocated this buffer itself, so it must go back through LocalFree.
    const std::unique_ptr<wchar_t, decltype(&::LocalFree)> owned(buffer, &::LocalFree);
    std::wstring words = length != 0 && buffer != nullptr ? std::wstring(buffer, length) : L"";
    // System messages usually end in a full stop and a line break, which would split the log line
    // before the number.
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                              words.back() == L' ' || words.back() == L'.')) {
        words.pop_back();
    }
    const std::string number = "error " + std::to_string(error);
    // Code 5 on an English system gives ": Access is denied (error 5)"; a code without a system
    // text gives just ": error N".
    return ": " + (words.empty() ? number : Escaped(Utf8FromWide(words)) + " (" + number + ")");
}

} // namespace

std::string DescribeWin32JournalPath(const std::wstring& path) {
    return Quoted(path);
}

std::string DescribeWin32Error(DWORD error) {
    return ErrorText(error);
}

std::string DescribeWin32Recovery(const Win32JournalRecovery& recovery) {
    return DescribeRecoveryWords({recovery.outcome, Quoted(recovery.path), recovery.keptSize,
                                  recovery.removedSize, ErrorText(recovery.error), "cleared",
                                  recovery.detail});
}

} // namespace quorvel
