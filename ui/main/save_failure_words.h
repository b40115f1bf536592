#pragma once

#include "core/folder_mode.h"
#include "core/save_capture.h"

#include <QString>

namespace quorvel {

// What the window says about a failed save, in the user's language: the step, the folder or the
// file it worked on, and the system's reason, so a folder that is gone reads otherwise than a
// full disk.
QString SaveFailureWords(const SaveResult& result, FolderMode mode);
// The clipboard's text could not be read: nothing was saved.
QString UnreadableTextWords();

} // namespace quorvel
