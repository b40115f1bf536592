#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The language of the program's own texts for a locale name such as "ru_RU.UTF-8" or "C": the
// locale's language where the program has texts in it, Russian (the texts' own language) for the
// C locale, English for every other language. Qt's own texts
// follow this language, not the raw locale, so the screen shows one language.
std::string UiLanguage(std::string_view localeName);

} // namespace quorvel
