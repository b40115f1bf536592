#pragma once

#include <string>

namespace quorvel {

// The source text: every argument after the program name, joined with single spaces. Read from
// argv before the toolkit sees it, since the toolkit removes arguments it knows.
std::string SourceTextFromArguments(int argc, const char* const* argv);

} // namespace quorvel
