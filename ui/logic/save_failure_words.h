#pragma once

#include "core/folder_mode.h"
#include "core/save_capture.h"

#include <string>
#include <string_view>

namespace quorvel {

// What a failed save did, as the window words it: a folder that is gone reads otherwise than a
// record that went in while its folder step failed.
enum class SaveFailureWording {
    ControlCharacter,      // refused before any file step: "%1" the path
    FolderNotMade,         // nothing saved: the folder of the folder-only mode
    AppendedFolderNotMade, // the record is in its file beside the folder that was not made
    NotAppended,           // nothing saved: the file could not be appended to
    AppendedNotMoved,      // the record is in its file, which stayed beside the folder
};

SaveFailureWording SaveFailureWordingOf(const SaveResult& result, FolderMode mode);

// A path as words: its control characters written as \xNN, so that a name holding them cannot
// break the lines or hide what follows. UTF-8 in and out.
std::string ShownPath(std::string_view path);

// The Russian sentence of a wording, "%1" the shown path and "%2" the system's reason, as the
// windows show it; each front end may translate the same sentence.
std::string_view SaveFailureTemplate(SaveFailureWording wording);
// The sentence with the path and the reason put in; an empty reason reads "отказано" (refused).
std::string SaveFailureSentence(const SaveResult& result, FolderMode mode, std::string_view reason);
// The clipboard's text could not be read: nothing was saved.
std::string_view UnreadableTextSentence();

} // namespace quorvel
