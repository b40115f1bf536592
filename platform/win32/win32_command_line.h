#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The source text: the command line after the program's name and the blanks that follow it,
// unsplit and unchanged, as UTF-8. The name ends at the first blank outside quotes, as the C
// runtime reads it.
std::string SourceTextFromCommandLine(std::wstring_view commandLine);

// The same, of this process' own command line (GetCommandLineW).
std::string SourceTextOfThisProcess();

} // namespace quorvel
