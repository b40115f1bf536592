#pragma once

#include <QPixmap>
#include <QStringList>

namespace quorvel {

// The first of the files that loads as a picture, else the built-in skin. A missing file, one
// refused or one that is not a picture is passed over; only a refusal is worth a line in the log.
QPixmap SkinFromFiles(QPixmap builtIn, const QStringList& files);

} // namespace quorvel
