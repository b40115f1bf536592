/*
 * Decodes a picture in the one format the caller names; BuiltInPicture only converts what
 * BuiltInImage read, so a failure is logged in one place and comes back as a null image or pixmap.
 */
#include "platform/qt/built_in_picture.h"

#include "platform/qt/log_category.h"

#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace quorvel {

QImage BuiltInImage(const QString& path, const char* format) {
    QImageReader reader(path, QByteArray(format));
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(uiLog).noquote()
            << QStringLiteral("built-in picture %1 not read: %2").arg(path, reader.errorString());
    }
    return image;
}

QPixmap BuiltInPicture(const QString& path, const char* format) {
    const QImage image = BuiltInImage(path, format);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

} // namespace quorvel
