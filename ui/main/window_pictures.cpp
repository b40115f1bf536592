/*
 * Holds the skin and the icon, each stored on first request and returned by reference afterwards.
 */
#include "ui/main/window_pictures.h"

#include "platform/qt/built_in_picture.h"
#include "resources/resource_paths.h"

#include <QApplication>
#include <QCoreApplication>

namespace quorvel {

WindowPictures::WindowPictures()
    : scale_(qApp->devicePixelRatio()),
      making_(resources::AtScale(resources::SkinPath(), scale_),
              // The words are the capture window's, in its translation context.
              QCoreApplication::translate("quorvel::CaptureWindow", "Источник"),
              QCoreApplication::translate("quorvel::CaptureWindow", "Папка")) {}

const QPixmap& WindowPictures::Skin() {
    // A null picture counts as made too, so a failed skin is not asked for again.
    if (!skin_) {
        skin_ = making_.Picture();
    }
    return *skin_;
}

const QIcon& WindowPictures::Icon() {
    if (!icon_) {
        QIcon icon;
        for (int size : resources::IconSizes) {
            icon.addPixmap(BuiltInPicture(resources::IconPath(size), resources::IconFormat));
        }
        icon_ = icon;
    }
    return *icon_;
}

} // namespace quorvel
