#include "platform/win32/win32_command_line.h"

#include "platform/win32/utf16.h"

#include <windows.h>

namespace quorvel {
namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

} // namespace

std::string SourceTextFromCommandLine(std::wstring_view commandLine) {
    // The C runtime's rule for the program's name: quotes toggle, a blank outside them ends it.
    std::size_t at = 0;
    bool quoted = false;
    for (; at < commandLine.size(); ++at) {
        const wchar_t c = commandLine[at];
        if (c == L'"') {
            quoted = !quoted;
        } else if (!quoted && IsBlank(c)) {
            break;
        }
    }
    while (at < commandLine.size() && IsBlank(commandLine[at])) {
        ++at;
    }
    return Utf8FromWide(commandLine.substr(at));
}

std::string SourceTextOfThisProcess() {
    const wchar_t* commandLine = ::GetCommandLineW();
    return commandLine == nullptr ? std::string() : SourceTextFromCommandLine(commandLine);
}

} // namespace quorvel
