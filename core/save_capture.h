#pragma once

#include "core/folder_mode.h"
#include "platform/beeper.h"
#include "platform/file_system.h"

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
    std::string folder; // F: the save folder; a separator is added where it lacks one
    std::string name;   // N: the name box's text
    FolderMode mode = FolderMode::PlainFile;
    bool withSource = false; // the source option
    std::string_view capturedText;
    std::string_view sourceText;
};

// The step a save failed at.
enum class SaveStep {
    CheckName,      // the name or the folder text holds a character no path may hold
    MakeFolder,     // F + N
    AppendText,     // F + N + ".txt"
    MoveIntoFolder, // F + N + ".txt" into F + N
};

// What a save did: every step done, or the step that failed, with what the log needs.
struct SaveResult {
    FileStatus status;                   // Ok() when every step succeeded
    SaveStep step = SaveStep::CheckName; // the failing step
    std::string path; // the path that step worked on; once saved, where the text went

    bool Saved() const { return status.Ok(); }
};

// One record: the text and CR LF, or with the source: text, CR LF, CR LF, source, CR LF.
std::vector<std::string_view> RecordPieces(const SaveRequest& request);

// The file the record goes to first: F, one separator, N, ".txt".
std::string TextFilePath(const SaveRequest& request);

// Files the captured text away. A name or folder text with a control character (a NUL, which
// would cut the path short, among them), or a name with a path separator, is a bad file name,
// refused before any file step. On a failing step it beeps for a bad name or a missing folder and
// stays silent for others. The wait and the end after a successful save are the caller's.
SaveResult SaveCapture(const SaveRequest& request, FileSystem& files, Beeper& beeper);

} // namespace quorvel
