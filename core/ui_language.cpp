#include "core/ui_language.h"

#include <algorithm>
#include <array>

namespace quorvel {
namespace {

// The languages the program's texts are written in; the first is the one for every other.
constexpr std::array<std::string_view, 1> UiLanguages = {"ru"};

} // namespace

std::string UiLanguage(std::string_view localeName) {
    const std::string_view language = localeName.substr(0, localeName.find_first_of("_-.@"));
    const auto found = std::find(UiLanguages.begin(), UiLanguages.end(), language);
    return std::string(found != UiLanguages.end() ? *found : UiLanguages.front());
}

} // namespace quorvel
