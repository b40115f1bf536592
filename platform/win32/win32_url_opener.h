#pragma once

#include "platform/url_opener.h"

#include <windows.h>

#include <string>

namespace quorvel {

// Hands an https: or mailto: address to the shell (ShellExecuteExW, verb "open"), which starts
// the handler registered for its scheme and returns; nothing waits for the browser or the mail
// program, and the shell shows no error box of its own. Any other address is refused: a link
// of the program never opens a file or starts a program. Under wine the shell passes the address,
// exactly, to the first xdg-open on the PATH.
class Win32UrlOpener final : public UrlOpener {
public:
    // owner: the window the shell's own windows belong to (may be null).
    explicit Win32UrlOpener(HWND owner = nullptr) : owner_(owner) {}

    void SetOwner(HWND owner) { owner_ = owner; }

    // Logs a failure under quorvel.ui.
    void Open(const std::string& url) override;
    // The same, giving the failure in words for the user (Russian, as the windows speak); empty
    // when the shell took the address.
    std::string OpenOrSayWhy(const std::string& url);

private:
    HWND owner_;
};

// Whether the address is one the program opens: "https:" or "mailto:" (any case) and more.
bool IsOpenableAddress(std::string_view url);

} // namespace quorvel
