#pragma once

#include <QImage>
#include <QString>

namespace quorvel {

// Writes the words of the two option boxes beside them on the built-in skin, which has none of
// its own, so they follow the UI language and stay sharp at every scale. A word too long for
// its place is cut with an ellipsis.
void DrawSkinWords(QImage& skin, const QString& sourceWord, const QString& folderWord);

} // namespace quorvel
