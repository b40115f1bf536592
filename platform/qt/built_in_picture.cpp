#include "platform/qt/built_in_picture.h"

#include "platform/qt/log_category.h"

#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace quorvel {

QPixmap BuiltInPicture(const QString& path, const char* format) {
    QImageReader reader(path, QByteArray(format));
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(uiLog).noquote()
            << QStringLiteral("built-in picture %1 not read: %2").arg(path, reader.errorString());
        return {};
    }
    return QPixmap::fromImage(image);
}

} // namespace quorvel
