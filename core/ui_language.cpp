#include "core/ui_language.h"

#include <algorithm>
#include <array>

namespace quorvel {
namespace {

// The languages the program's texts are written in: Russian, the texts' own language, and the
// translations that ship with the program.
constexpr std::string_view SourceLanguage = "ru";
constexpr std::array<std::string_view, 2> UiLanguages = {SourceLanguage, "en"};
// The language for every locale whose language has no translation of its own.
constexpr std::string_view FallbackLanguage = "en";

} // namespace

std::string UiLanguage(std::string_view localeName) {
    const std::string_view language = localeName.substr(0, localeName.find_first_of("_-.@"));
    // The C locale names no language: the texts stay as written.
    if (language.empty() || language == "C" || language == "POSIX") {
        return std::string(SourceLanguage);
    }
    const auto found = std::find(UiLanguages.begin(), UiLanguages.end(), language);
    return std::string(found != UiLanguages.end() ? *found : FallbackLanguage);
}

} // namespace quorvel
