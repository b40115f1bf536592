#pragma once

#include <windows.h>

#include <string>

namespace quorvel::win32 {

// The name box: the characters the name rules refuse are dropped as typed, a paste is filtered
// the same way, and the whole name is kept within the rules' length (128 characters, 251 bytes
// of UTF-8), cutting only what came in.
void FilterAsNameBox(HWND edit);
// The prefix box: the same typed characters refused, a paste filtered alike; no length rule.
void FilterAsPrefixBox(HWND edit);

// A box's text as UTF-8, and set from UTF-8.
std::string TextOf(HWND control);
void SetText(HWND control, const std::string& utf8);

} // namespace quorvel::win32
