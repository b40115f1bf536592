#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The offered MIME type to read a text through: UTF-8 text first, then the X names Xwayland
// bridges, Latin-1 last. Nothing when no text type is offered.
std::optional<std::string> BestTextMime(const std::vector<std::string>& offered);

// The bytes read through `mime` as UTF-8: Latin-1 types re-encoded, plain text without a charset
// taken as UTF-8 when it reads as such and as Latin-1 otherwise.
std::string TextMimeToUtf8(std::string_view mime, std::string bytes);

} // namespace quorvel
