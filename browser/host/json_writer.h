#pragma once

#include <string>
#include <string_view>

namespace quorvel::host {

// `text` as a JSON string literal, quotes included. The text is UTF-8; control characters,
// the quote and the backslash are escaped, everything else is kept.
std::string JsonQuoted(std::string_view text);

// The host's answers: {"ok":true} and {"ok":false,"error":"..."}.
std::string OkAnswer();
std::string ErrorAnswer(std::string_view error);

} // namespace quorvel::host
