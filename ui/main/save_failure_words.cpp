#include "ui/main/save_failure_words.h"

#include <QCoreApplication>

namespace quorvel {
namespace {

// A path as words: its control characters written as \xNN, so that a name holding them cannot
// break the lines or hide what follows.
QString ShownPath(const std::string& path) {
    QString shown;
    for (const QChar c : QString::fromStdString(path)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace

QString SaveFailureWords(const SaveResult& result, FolderMode mode) {
    const QString path = ShownPath(result.path);
    const QString reason =
        result.status.error != 0
            ? qt_error_string(result.status.error)
            : QCoreApplication::translate("quorvel::SaveFailureWords", "отказано");
    switch (result.step) {
    case SaveStep::CheckName:
        return QCoreApplication::translate(
                   "quorvel::SaveFailureWords",
                   "Текст не сохранён: в имени или в папке есть управляющий символ: «%1»")
            .arg(path);
    case SaveStep::MakeFolder:
        if (mode == FolderMode::OwnFolder) {
            // The record was appended before: it is in its file beside the folder.
            return QCoreApplication::translate("quorvel::SaveFailureWords",
                                               "Текст дописан в файл, но папка «%1» не создана: %2")
                .arg(path, reason);
        }
        return QCoreApplication::translate("quorvel::SaveFailureWords",
                                           "Текст не сохранён: не удалось создать папку «%1»: %2")
            .arg(path, reason);
    case SaveStep::AppendText:
        return QCoreApplication::translate("quorvel::SaveFailureWords",
                                           "Текст не сохранён: не удалось дописать файл «%1»: %2")
            .arg(path, reason);
    case SaveStep::MoveIntoFolder:
        return QCoreApplication::translate("quorvel::SaveFailureWords",
                                           "Текст дописан в файл, но не перемещён в «%1»: %2")
            .arg(path, reason);
    }
    return QCoreApplication::translate("quorvel::SaveFailureWords", "Текст не сохранён: %1")
        .arg(reason);
}

QString UnreadableTextWords() {
    return QCoreApplication::translate("quorvel::SaveFailureWords",
                                       "Текст не сохранён: текст из буфера обмена не прочитан");
}

} // namespace quorvel
