#include "core/save_capture.h"

namespace quorvel {
namespace {

constexpr std::string_view LineEnd = "\r\n";

SaveResult Fail(const FileStatus& status, Beeper& beeper) {
    if (status.failure == FileFailure::BadFileName || status.failure == FileFailure::PathNotFound) {
        beeper.Beep();
    }
    return SaveResult::Failed;
}

SaveResult WaitAndEnd(ProcessControl& process) {
    process.Wait(SaveEndWait);
    process.EndNow();
    return SaveResult::Ended;
}

} // namespace

std::vector<std::string_view> RecordPieces(const SaveRequest& request) {
    if (request.withSource) {
        return {request.capturedText, LineEnd, LineEnd, request.sourceText, LineEnd};
    }
    return {request.capturedText, LineEnd};
}

std::string TextFilePath(const SaveRequest& request) {
    return request.folder + request.name + ".txt";
}

SaveResult SaveCapture(const SaveRequest& request, FileSystem& files, Beeper& beeper,
                       ProcessControl& process) {
    const std::string ownFolder = request.folder + request.name;
    if (request.mode == FolderMode::FolderOnly) {
        if (const FileStatus made = files.MakeFolder(ownFolder); !made.Ok()) {
            return Fail(made, beeper);
        }
        return WaitAndEnd(process);
    }

    const std::string textFile = TextFilePath(request);
    if (const FileStatus appended = files.AppendDurably(textFile, RecordPieces(request));
        !appended.Ok()) {
        return Fail(appended, beeper);
    }

    if (request.mode == FolderMode::OwnFolder) {
        if (const FileStatus made = files.MakeFolder(ownFolder); !made.Ok()) {
            return Fail(made, beeper);
        }
        const std::string moved = ownFolder + PathSeparator + request.name + ".txt";
        if (const FileStatus renamed = files.MoveNoReplace(textFile, moved); !renamed.Ok()) {
            return Fail(renamed, beeper);
        }
    }
    return WaitAndEnd(process);
}

} // namespace quorvel
