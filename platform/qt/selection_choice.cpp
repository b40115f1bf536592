#include "platform/qt/selection_choice.h"

#include "platform/qt/log_category.h"

#include <cstdlib>
#include <string_view>

namespace quorvel {

SelectionChoice SelectionFromEnvironment() {
    const char* named = std::getenv("QUORVEL_SELECTION");
    if (named == nullptr || *named == '\0' || std::string_view(named) == "clipboard") {
        return SelectionChoice::Clipboard;
    }
    if (std::string_view(named) == "primary") {
        return SelectionChoice::Primary;
    }
    // A typo must not pass unseen: the clipboard is read, and the log says why.
    qCWarning(clipboardLog) << "QUORVEL_SELECTION is neither \"primary\" nor \"clipboard\":"
                            << named << "- the clipboard is read";
    return SelectionChoice::Clipboard;
}

} // namespace quorvel
