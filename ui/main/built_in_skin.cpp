/*
 * Draws the skin as a QImage, which can be painted outside the GUI thread, and leaves the
 * conversion to a QPixmap to Picture().
 */
#include "ui/main/built_in_skin.h"

#include "platform/qt/built_in_picture.h"
#include "resources/resource_paths.h"
#include "ui/main/skin_words.h"

#include <utility>

namespace quorvel {

// Where no thread can be had, the skin is made when Picture() first asks for it.
BuiltInSkin::BuiltInSkin(QString path, QString sourceWord, QString folderWord)
    : making_(std::async(std::launch::async | std::launch::deferred,
                         [path = std::move(path), sourceWord = std::move(sourceWord),
                          folderWord = std::move(folderWord)] {
                             QImage skin = BuiltInImage(path, resources::SkinFormat);
                             // A failed read stays null and comes out of Picture() as a null
                             // pixmap.
                             if (!skin.isNull()) {
                                 DrawSkinWords(skin, sourceWord, folderWord);
                             }
                             return skin;
                         })) {}

QPixmap BuiltInSkin::Picture() {
    // get() empties the future, so valid() holds for the first call only and later ones reuse
    // made_.
    if (making_.valid()) {
        made_ = making_.get();
    }
    return made_.isNull() ? QPixmap() : QPixmap::fromImage(made_);
}

} // namespace quorvel
