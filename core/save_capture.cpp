#include "core/save_capture.h"

#include "core/name_rules.h"

#include <utility>

namespace quorvel {
namespace {

constexpr std::string_view LineEnd = "\r\n";

SaveResult Fail(const FileStatus& status, SaveStep step, std::string path, Beeper& beeper) {
    // The two failures the design beeps for, its error numbers 52 (bad file name) and 76 (path
    // not found): the user can mend either by changing the name or the folder.
    if (status.failure == SaveFailure::BadName || status.failure == SaveFailure::FolderMissing) {
        beeper.Beep();
    }
    return {status, step, std::move(path)};
}

SaveResult Done(std::string path) {
    // The empty status already means success, so the step is only a filler here.
    return {{}, SaveStep::CheckName, std::move(path)};
}

} // namespace

std::vector<std::string_view> RecordPieces(const SaveRequest& request) {
    if (request.withSource) {
        // The pieces are views, not copies: the texts behind the request must outlive the returned
        // vector.
        return {request.capturedText, LineEnd, LineEnd, request.sourceText, LineEnd};
    }
    return {request.capturedText, LineEnd};
}

std::string TextFilePath(const SaveRequest& request) {
    return JoinFolder(request.folder, request.name) + ".txt";
}

SaveResult SaveCapture(const SaveRequest& request, FileSystem& files, Beeper& beeper) {
    const std::string ownFolder = JoinFolder(request.folder, request.name);
    // A pasted name may hold a separator the typing could not: "../x" would file the record
    // outside the save folder.
    if (HoldsControlChar(request.name) || LeavesTheFolder(request.name) ||
        request.folder.find('\0') != std::string::npos) {
        return Fail({SaveFailure::BadName, 0}, SaveStep::CheckName, ownFolder, beeper);
    }
    if (request.mode == FolderMode::FolderOnly) {
        if (const FileStatus made = files.MakeFolder(ownFolder); !made.Ok()) {
            return Fail(made, SaveStep::MakeFolder, ownFolder, beeper);
        }
        return Done(ownFolder);
    }

    const std::string textFile = TextFilePath(request);
    if (const FileStatus appended = files.AppendDurably(textFile, RecordPieces(request));
        !appended.Ok()) {
        return Fail(appended, SaveStep::AppendText, textFile, beeper);
    }

    if (request.mode == FolderMode::OwnFolder) {
        if (const FileStatus made = files.MakeFolder(ownFolder); !made.Ok()) {
            return Fail(made, SaveStep::MakeFolder, ownFolder, beeper);
        }
        const std::string moved = ownFolder + PathSeparator + request.name + ".txt";
        if (const FileStatus renamed = files.MoveNoReplace(textFile, moved); !renamed.Ok()) {
            return Fail(renamed, SaveStep::MoveIntoFolder, moved, beeper);
        }
        return Done(moved);
    }
    return Done(textFile);
}

} // namespace quorvel
