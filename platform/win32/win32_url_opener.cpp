/*
 * Checks an address against the two allowed schemes, hands it to the shell and turns a failure
 * into a sentence for the user. Open and OpenOrSayWhy share one path: Open only drops the
 * sentence, so both refuse and log alike. An empty result means success.
 */
#include "platform/win32/win32_url_opener.h"

#include "platform/win32/utf16.h"
#include "platform/win32/win32_com_apartment.h"
#include "platform/win32/win32_log.h"

#include <shellapi.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace quorvel {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // The size test comes first because std::equal reads as many characters from the text as the
    // prefix has. The casts keep bytes above 127 from reaching std::tolower as negative values,
    // which is undefined.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// The system's own words for an error, in the user's language, without the closing line break.
std::string SystemWords(DWORD error) {
    std::array<wchar_t, 512> buffer{};
    // No arguments are passed, so inserts such as %1 must be left alone. On failure, including a
    // message too long for the buffer, the length is 0 and the error number is given below
    // instead.
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                         0, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
    std::wstring words(buffer.data(), length);
    // The full stop goes too, as the words are placed inside a longer sentence or log line.
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                              words.back() == L' ' || words.back() == L'.')) {
        words.pop_back();
    }
    if (words.empty()) {
        return "ошибка " + std::to_string(error);
    }
    return Utf8FromWide(words);
}

} // namespace

bool IsOpenableAddress(std::string_view url) {
    for (const std::string_view scheme :
         {std::string_view("https:"), std::string_view("mailto:")}) {
        // A bare scheme is refused: "https:" has 6 characters, no more than the prefix, while
        // "HTTPS:x" has 7 and passes.
        if (StartsWithNoCase(url, scheme) && url.size() > scheme.size()) {
            return true;
        }
    }
    return false;
}

std::string Win32UrlOpener::OpenOrSayWhy(const std::string& url) {
    if (!IsOpenableAddress(url)) {
        win32::Log("quorvel.ui", "not opened, not an https: or mailto: address: " + url,
                   win32::LogLevel::Warning);
        return "Адрес «" + url + "» не открыт: открываются только адреса https: и mailto:";
    }
    // The shell's handlers may be COM objects; this thread may have COM already (the dialogs').
    const ComApartment com;
    // Named so that it outlives the call: lpFile points into this string.
    const std::wstring file = WideFromUtf8(url);
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_FLAG_NO_UI;
    request.hwnd = owner_;
    request.lpVerb = L"open";
    request.lpFile = file.c_str();
    request.nShow = SW_SHOWNORMAL;
    if (::ShellExecuteExW(&request) != FALSE) {
        win32::Log("quorvel.ui", "opened " + url);
        return {};
    }
    // Read before anything else runs, since formatting the message or logging could overwrite the
    // thread's last error.
    const DWORD error = ::GetLastError();
    const std::string words = SystemWords(error);
    win32::Log("quorvel.ui",
               "could not open " + url + ": " + words + " (" + std::to_string(error) + ")",
               win32::LogLevel::Warning);
    return "Не удалось открыть «" + url + "»: " + words;
}

void Win32UrlOpener::Open(const std::string& url) {
    (void)OpenOrSayWhy(url);
}

} // namespace quorvel
