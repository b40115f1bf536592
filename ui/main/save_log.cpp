/*
 * Writes a save's request and its outcome to the save log, stating the size of the captured text
 * but not the text itself.
 */
#include "ui/main/save_log.h"

#include "platform/qt/log_category.h"
#include "ui/main/file_failure_text.h"

namespace quorvel {

void LogSaveRequest(const SaveRequest& request) {
    // noquote keeps names and paths readable; by default a QString is printed in quotes with
    // special characters escaped.
    qCDebug(saveLog).noquote() << "saving" << static_cast<qulonglong>(request.capturedText.size())
                               << "bytes as" << QString::fromStdString(request.name) << "in"
                               << QString::fromStdString(request.folder) << "(folder mode"
                               << static_cast<int>(request.mode)
                               << "), with the source:" << request.withSource;
}

void LogSaveResult(const SaveResult& result) {
    if (result.Saved()) {
        qCDebug(saveLog).noquote() << "saved in" << QString::fromStdString(result.path);
    } else {
        qCWarning(saveLog).noquote() << SaveFailureText(result);
    }
}

} // namespace quorvel
