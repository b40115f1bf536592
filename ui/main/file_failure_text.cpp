/*
 * Words failed saves and refused skin reads as log text, quoting the save path through QDebug and
 * taking system error messages from Qt.
 */
#include "ui/main/file_failure_text.h"

#include <QDebug>

namespace quorvel {

QString QuotedPath(const QString& path) {
    QString text;
    // The output is complete in text once the temporary QDebug is destroyed at the end of this
    // statement.
    QDebug(&text).nospace() << path;
    return text;
}

QString SaveFailureText(const SaveResult& result) {
    const QString path = QuotedPath(QString::fromStdString(result.path));
    QString step;
    switch (result.step) {
    case SaveStep::CheckName:
        return QStringLiteral("the text was not saved: the name or the folder holds a control "
                              "character: %1")
            .arg(path);
    case SaveStep::MakeFolder:
        step = QStringLiteral("cannot make the folder");
        break;
    case SaveStep::AppendText:
        step = QStringLiteral("cannot append to");
        break;
    case SaveStep::MoveIntoFolder:
        step = QStringLiteral("cannot move the file to");
        break;
    }
    const QString reason =
        result.status.error != 0 ? qt_error_string(result.status.error) : QStringLiteral("refused");
    // One arg() call fills all three places in a single pass, so a path containing %3 stays as it
    // is.
    return QStringLiteral("the text was not saved: %1 %2: %3").arg(step, path, reason);
}

QString SkinRefusalText(const FileBytes& bytes, std::size_t maxBytes) {
    switch (bytes.refusal) {
    case ReadRefusal::NotRegular:
        return QStringLiteral("not a regular file");
    case ReadRefusal::TooLarge:
        return QStringLiteral("larger than %1 bytes").arg(maxBytes);
    // ReadRefusal::Missing would land here too, but LoadSkin skips it before asking.
    default:
        return qt_error_string(bytes.error);
    }
}

} // namespace quorvel
