#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// How QSettings reads one line of an INI file, when the line is read alone.
enum class IniLineKind {
    Blank,   // empty, blanks only, or a ";" comment
    Section, // "[group]"
    Key,     // "key=value"
    Bad,     // anything else: a line QSettings calls damaged, or one it would read on past its
             // end (an open quote, a "\" before the line break) and so take its neighbours along
};

// One line of the text as QSettings splits it: at every CR and every LF.
struct IniLine {
    IniLineKind kind = IniLineKind::Blank;
    std::size_t begin = 0;      // the line, without its break
    std::size_t end = 0;        //
    std::size_t breakEnd = 0;   // past its CR, LF or CR LF (end for a last line without one)
    std::size_t readBegin = 0;  // what QSettings takes for the section or key line: blanks
    std::size_t readEnd = 0;    // before, and a ";" comment after it, left out
    std::size_t valueBegin = 0; // a key line's value: past its "=", up to readEnd
    std::string name; // the group ("" outside any, else ending in "/") or the key, as QSettings
                      // names it, in UTF-8 (a lone surrogate from "%UD800" kept as its bytes)
};

// The text's lines in order; a UTF-8 byte order mark at the start is skipped, as QSettings does.
std::vector<IniLine> IniLines(std::string_view text);

// True when every line reads alone: QSettings then reads the text line by line, each value under
// the group of the section line above it.
bool IniLinesReadAlone(const std::vector<IniLine>& lines);

// A key or section name as QSettings unescapes it: "\" is "/", "%XX" and "%UXXXX" are characters.
std::string IniUnescapedName(std::string_view name);

} // namespace quorvel
