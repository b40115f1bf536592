#include "platform/settings_file/ini_salvage.h"

#include "platform/settings_file/ini_lines.h"

namespace quorvel {

std::string IniReadableLines(std::string_view text) {
    std::string kept;
    kept.reserve(text.size() + 1);
    for (const IniLine& line : IniLines(text)) {
        if (line.kind != IniLineKind::Bad) {
            const std::string_view bytes = text.substr(line.begin, line.end - line.begin);
            if (kept.empty() && bytes.starts_with("\xef\xbb\xbf")) {
                // At the start of a file QSettings skips it: a blank line keeps it in the key.
                kept += '\n';
            }
            kept += bytes;
            kept += '\n';
        }
    }
    return kept;
}

} // namespace quorvel
