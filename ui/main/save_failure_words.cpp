/*
 * Turns a failed save into one translated sentence: the wording is chosen from the result and the
 * folder mode, Template gives its pattern, and the path and the reason fill the markers. Nothing
 * is kept between calls. The result has to be a failed one, as success is not tested here.
 */
#include "ui/main/save_failure_words.h"

#include "ui/logic/save_failure_words.h"

#include <QCoreApplication>

namespace quorvel {
namespace {

// The logic's sentences, each written out here so that the translation tools find it.
QString Template(SaveFailureWording wording) {
    // There is no default, so a compiler that checks switches can point at a new wording left
    // without a sentence.
    switch (wording) {
    case SaveFailureWording::ControlCharacter:
        return QCoreApplication::translate(
            "quorvel::SaveFailureWords",
            "Текст не сохранён: в имени или в папке есть управляющий символ: «%1»");
    case SaveFailureWording::FolderNotMade:
        return QCoreApplication::translate("quorvel::SaveFailureWords",
                                           "Текст не сохранён: не удалось создать папку «%1»: %2");
    case SaveFailureWording::AppendedFolderNotMade:
        return QCoreApplication::translate("quorvel::SaveFailureWords",
                                           "Текст дописан в файл, но папка «%1» не создана: %2");
    case SaveFailureWording::NotAppended:
        return QCoreApplication::translate("quorvel::SaveFailureWords",
                                           "Текст не сохранён: не удалось дописать файл «%1»: %2");
    case SaveFailureWording::AppendedNotMoved:
        return QCoreApplication::translate("quorvel::SaveFailureWords",
                                           "Текст дописан в файл, но не перемещён в «%1»: %2");
    }
    return QCoreApplication::translate("quorvel::SaveFailureWords", "Текст не сохранён: %1");
}

} // namespace

QString SaveFailureWords(const SaveResult& result, FolderMode mode) {
    const QString path = QString::fromStdString(ShownPath(result.path));
    // Zero is no error code, so the system has no reason to give and a general word stands in.
    const QString reason =
        result.status.error != 0
            ? qt_error_string(result.status.error)
            : QCoreApplication::translate("quorvel::SaveFailureWords", "отказано");
    const SaveFailureWording wording = SaveFailureWordingOf(result, mode);
    if (wording == SaveFailureWording::ControlCharacter) {
        return Template(wording).arg(path);
    }
    // One call fills both markers at once; with chained calls a "%2" inside the path itself would
    // be taken for the reason's place.
    return Template(wording).arg(path, reason);
}

QString UnreadableTextWords() {
    return QCoreApplication::translate("quorvel::SaveFailureWords",
                                       "Текст не сохранён: текст из буфера обмена не прочитан");
}

} // namespace quorvel
