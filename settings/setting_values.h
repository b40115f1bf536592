#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The transparency bar's range: 255 (its design value, opaque) down to 32.
inline constexpr int DesignTransp = 255;
inline constexpr int MinTransp = 32;

// How a stored text is read, in one place. These also take texts the program never writes
// (a hand-edited file): they never fail.

// "Transp": nothing for an empty text or one that is not a whole number (the bar keeps 255 and
// the window stays not layered); a number outside 32..255 is brought into that range.
std::optional<int> TranspFromText(std::string_view text);

// "Sounds" as compared with 0: "1" and "2" are themselves; empty, "0" and anything else count
// as 0 (sounds off, the box unchecked).
int SoundsFromText(std::string_view text);

// The note pad holds "\n" line breaks; the store holds CR LF.
std::string NoteToStored(std::string_view note);
std::string NoteFromStored(std::string_view stored);

} // namespace quorvel
