#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace quorvel {

// A picture of the program's own resources, read by the format it is known to have. Qt's reader
// otherwise loads every image plugin installed to ask each whether it can read the picture.
// A null pixmap when the picture cannot be read.
QPixmap BuiltInPicture(const QString& path, const char* format);
// The same as an image, which any thread may read and draw on.
QImage BuiltInImage(const QString& path, const char* format);

} // namespace quorvel
