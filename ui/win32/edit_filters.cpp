#include "ui/win32/edit_filters.h"

#include "core/name_rules.h"
#include "platform/win32/utf16.h"

#include <commctrl.h>

#include <string>
#include <string_view>

namespace quorvel::win32 {
namespace {

constexpr UINT_PTR NameBoxFilter = 1;
constexpr UINT_PTR PrefixBoxFilter = 2;

// A UTF-16 text without the characters typing may not insert.
std::wstring WithoutForbidden(std::wstring_view text) {
    std::wstring kept;
    kept.reserve(text.size());
    for (const wchar_t c : text) {
        if (!IsForbiddenNameChar(static_cast<char32_t>(c))) {
            kept += c;
        }
    }
    return kept;
}

std::wstring WideTextOf(HWND control) {
    const int length = ::GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int read = ::GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(read < 0 ? 0 : read));
    return text;
}

std::wstring ClipboardUnicodeText(HWND owner) {
    std::wstring text;
    if (::OpenClipboard(owner) == FALSE) {
        return text;
    }
    if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT); data != nullptr) {
        const auto memory = static_cast<HGLOBAL>(data);
        if (const auto* units = static_cast<const wchar_t*>(::GlobalLock(memory))) {
            const std::wstring_view all(units, ::GlobalSize(memory) / sizeof(wchar_t));
            text = all.substr(0, all.find(L'\0'));
            ::GlobalUnlock(memory);
        }
    }
    ::CloseClipboard();
    return text;
}

bool ReadOnly(HWND edit) {
    return (::GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY) != 0;
}

// Puts `inserted` in place of the selection, kept within the name rules when `asName`.
void ReplaceSelection(HWND edit, std::wstring_view inserted, bool asName) {
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    const std::wstring now = WideTextOf(edit);
    start = std::min<DWORD>(start, static_cast<DWORD>(now.size()));
    end = std::min<DWORD>(std::max(start, end), static_cast<DWORD>(now.size()));
    std::wstring filtered = WithoutForbidden(inserted);
    if (asName) {
        const std::string head = Utf8FromWide(std::wstring_view(now).substr(0, start));
        const std::string tail = Utf8FromWide(std::wstring_view(now).substr(end));
        const std::string fitted = FitNameEdit(head, Utf8FromWide(filtered), tail);
        // What of the insertion was kept lies between the unchanged head and tail.
        const std::wstring wideFitted = WideFromUtf8(fitted);
        const std::size_t headUnits = start;
        const std::size_t tailUnits = now.size() - end;
        filtered = wideFitted.size() >= headUnits + tailUnits
                       ? wideFitted.substr(headUnits, wideFitted.size() - headUnits - tailUnits)
                       : std::wstring();
    }
    ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(filtered.c_str()));
}

LRESULT CALLBACK FilterProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR filter,
                            DWORD_PTR /*data*/) {
    const bool asName = filter == NameBoxFilter;
    switch (message) {
    case WM_CHAR:
        if (IsForbiddenNameChar(static_cast<char32_t>(wParam))) {
            return 0;
        }
        // A surrogate pair comes in two messages: its halves go in as the box takes them.
        if (asName && wParam >= 0x20 && wParam != 0x7f && (wParam < 0xD800 || wParam > 0xDFFF) &&
            !ReadOnly(edit)) {
            const wchar_t typed = static_cast<wchar_t>(wParam);
            ReplaceSelection(edit, std::wstring_view(&typed, 1), true);
            return 0;
        }
        break;
    case WM_PASTE:
        if (!ReadOnly(edit)) {
            ReplaceSelection(edit, ClipboardUnicodeText(edit), asName);
        }
        return 0;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(edit, &FilterProc, filter);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(edit, message, wParam, lParam);
}

} // namespace

void FilterAsNameBox(HWND edit) {
    // The rule counts code points and bytes; the box's own limit, in UTF-16 units, only has to
    // leave room for 128 characters of two units each.
    ::SendMessageW(edit, EM_SETLIMITTEXT, WPARAM{2} * NameMaxLength, 0);
    ::SetWindowSubclass(edit, &FilterProc, NameBoxFilter, 0);
}

void FilterAsPrefixBox(HWND edit) {
    ::SetWindowSubclass(edit, &FilterProc, PrefixBoxFilter, 0);
}

std::string TextOf(HWND control) {
    return Utf8FromWide(WideTextOf(control));
}

void SetText(HWND control, const std::string& utf8) {
    ::SetWindowTextW(control, WideFromUtf8(utf8).c_str());
}

} // namespace quorvel::win32
