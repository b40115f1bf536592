#pragma once

#include <QLatin1String>
#include <QMessageLogContext>
#include <QString>
#include <QStringList>

namespace quorvel::test {

// "category: message", as a message handler sees it.
inline QString CategorizedMessage(const QMessageLogContext& context, const QString& message) {
    return QString::fromUtf8(context.category != nullptr ? context.category : "") +
           QStringLiteral(": ") + message;
}

// Nothing of the sound system's own reports gets out; the player says at most once a run that
// there is no device to play on.
inline bool OnlyTheNoDeviceLine(const QStringList& messages) {
    return messages.isEmpty() ||
           (messages.size() == 1 &&
            messages.front() ==
                QLatin1String("quorvel.sound: no sound device: cues are not played"));
}

} // namespace quorvel::test
