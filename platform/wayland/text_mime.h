#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The offered MIME type to read a text through: UTF-8 text first, then the X names Xwayland
// bridges, Latin-1 last. Types are weighed as they arrive and only the best one so far is kept,
// so an owner that offers millions of types costs no more than one that offers a few.
class TextMimeChoice final {
public:
    void Consider(std::string_view mime);
    // Nothing when no text type was offered.
    const std::optional<std::string>& Best() const { return best_; }

private:
    std::optional<std::string> best_;
    int bestRank_ = 0; // of best_; lower is better
};

// The bytes read through `mime` as UTF-8: Latin-1 types re-encoded, plain text without a charset
// taken as UTF-8 when it reads as such and as Latin-1 otherwise.
std::string TextMimeToUtf8(std::string_view mime, std::string bytes);

} // namespace quorvel
