#include "platform/win32/win32_path.h"

#include "platform/win32/utf16.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace quorvel {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    return upper;
}

// The device names stand for a device in every folder, whatever extension follows them.
bool IsReservedDeviceName(std::string_view name) {
    // The stem ends at the first dot, not the last: "nul.tar.gz" gives "nul", and "con .txt" gives
    // "con " whose blank is then dropped, so both count as reserved.
    const std::size_t dot = name.find('.');
    std::string_view stem = name.substr(0, dot);
    while (!stem.empty() && stem.back() == ' ') {
        stem.remove_suffix(1);
    }
    const std::string upper = Upper(stem);
    static constexpr std::array<std::string_view, 6> Plain = {"CON", "PRN",    "AUX",
                                                              "NUL", "CONIN$", "CONOUT$"};
    if (std::find(Plain.begin(), Plain.end(), upper) != Plain.end()) {
        return true;
    }
    // A longer number is an ordinary name: "lpt1" leaves "1" and is reserved, "COM10" leaves "10"
    // and is not.
    if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) {
        return false;
    }
    const std::string_view number = std::string_view(upper).substr(3);
    // COM1..COM9 and the superscript digits ¹ ² ³ (UTF-8), which Windows reserves as well.
    return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

// The name must not be empty, since back() is read below; the caller skips empty runs.
bool IsAcceptableName(std::string_view name) {
    // These two would fail the trailing-dot test, yet they are plain steps within a path.
    if (name == "." || name == "..") {
        return true;
    }
    for (const char c : name) {
        // Without the unsigned cast, UTF-8 bytes from 0x80 up could turn negative and be taken for
        // control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || std::string_view("\"*:<>?|").find(c) != std::string_view::npos) {
            return false;
        }
    }
    return name.back() != '.' && name.back() != ' ' && !IsReservedDeviceName(name);
}

} // namespace

bool IsAcceptableFilePath(std::string_view path) {
    if (path.empty()) {
        return false;
    }
    std::size_t at = 0;
    if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
        (path[2] == '.' || path[2] == '?') && IsSeparator(path[3])) {
        if (path[2] == '.') {
            return false; // \\.\ names devices, never files
        }
        at = 4;
        if (Upper(path.substr(at, 4)) == "UNC\\") {
            at += 4;
        }
    }
    // Only here is a colon passed over: in "C:\a:b" the second one stays inside the name "a:b" and
    // is refused.
    if (path.size() >= at + 2 && std::isalpha(static_cast<unsigned char>(path[at])) != 0 &&
        path[at + 1] == ':') {
        at += 2;
    }
    while (at < path.size()) {
        const auto end =
            std::find_if(path.begin() + static_cast<std::ptrdiff_t>(at), path.end(), IsSeparator);
        const auto stop = static_cast<std::size_t>(end - path.begin());
        if (stop > at && !IsAcceptableName(path.substr(at, stop - at))) {
            return false;
        }
        at = stop + 1;
    }
    return true;
}

std::wstring LongPathOf(std::string_view utf8Path) {
    std::wstring path = WideFromUtf8(utf8Path);
    if (path.rfind(L"\\\\?\\", 0) == 0) {
        return path;
    }
    // Asked with no room, the call returns the size with the terminating null, later the length
    // without it: 5 and then 4 for "C:\a". A second result that is not smaller means the path grew
    // in between, for example through a change of the current folder.
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return {};
    }
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        return {};
    }
    full.resize(length);
    // A share loses its two leading backslashes: "\\server\share\f" becomes
    // "\\?\UNC\server\share\f".
    if (full.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

} // namespace quorvel
