#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

#include <future>

namespace quorvel {

// The built-in skin with the words of the two option boxes, made on a thread of its own from
// the moment the window starts being built: reading the picture and laying out the words in
// their font is the largest part of the window's own work before the first paint, and none of
// it needs the UI thread. Its destructor waits for the thread.
class BuiltInSkin final {
public:
    // `path` is the picture for the screen's scale; the words as the UI language has them.
    BuiltInSkin(QString path, QString sourceWord, QString folderWord);

    // Waits for the skin, the first time; a null picture when the built-in one cannot be read.
    QPixmap Picture();

private:
    std::future<QImage> making_;
    QImage made_;
};

} // namespace quorvel
