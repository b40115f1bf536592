#pragma once

#include "core/folder_mode.h"
#include "platform/beeper.h"
#include "platform/file_system.h"
#include "platform/process_control.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The separator the save adds between a moved file's folder and its name.
inline constexpr char PathSeparator = '/';

// The pause between a successful save and the end, so the save's cue is heard.
inline constexpr std::chrono::milliseconds SaveEndWait{120};

// What the save reads when it runs. Texts are UTF-8 bytes, written unchanged; the two long ones
// are views into the snapshot, which outlives the save.
struct SaveRequest {
    std::string folder; // F: the save folder, ending with the separator; nothing is added
    std::string name;   // N: the name box's text
    FolderMode mode = FolderMode::PlainFile;
    bool withSource = false; // Check1
    std::string_view capturedText;
    std::string_view sourceText;
};

enum class SaveResult {
    Ended,  // every step succeeded; the wait ran and the process was told to end
    Failed, // a step failed; the window stays open
};

// One record: the text and CR LF, or with the source: text, CR LF, CR LF, source, CR LF.
std::vector<std::string_view> RecordPieces(const SaveRequest& request);

// The file the record goes to first: F + N + ".txt".
std::string TextFilePath(const SaveRequest& request);

// Files the captured text away and ends the run. On a failing step it beeps for the numbers 52
// and 76, stays silent for others, and returns Failed without the wait.
SaveResult SaveCapture(const SaveRequest& request, FileSystem& files, Beeper& beeper,
                       ProcessControl& process);

} // namespace quorvel
