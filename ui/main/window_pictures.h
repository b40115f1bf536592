#pragma once

#include "ui/main/built_in_skin.h"

#include <QIcon>
#include <QPixmap>

#include <optional>

namespace quorvel {

// The capture window's built-in pictures: the skin with the option boxes' words, and the
// program's icon. A cold start makes them for its one window. A resident instance keeps them for
// every window it shows and makes them anew only when the screen's scale changes: an activation
// then decodes nothing, and the toolkit, which caches what it makes of a picture under that
// picture's identity (the icon's sizes for the window manager), finds the same pictures each
// time instead of adding new ones that live as long as the process.
class WindowPictures final {
public:
    // Starts making the skin at once, for the scale of the screen as it is now.
    WindowPictures();
    WindowPictures(const WindowPictures&) = delete;
    WindowPictures& operator=(const WindowPictures&) = delete;

    // The scale the pictures were made for.
    double scale() const { return scale_; }
    // Waits for the skin the first time; a null picture when the built-in one cannot be read.
    const QPixmap& Skin();
    // Made at the first call: nothing on the way to the first frame waits for it.
    const QIcon& Icon();

private:
    double scale_;
    BuiltInSkin making_;
    std::optional<QPixmap> skin_;
    std::optional<QIcon> icon_;
};

} // namespace quorvel
