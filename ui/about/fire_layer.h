#pragma once

#include <QRect>
#include <QWidget>

#include <functional>

class QImage;

namespace quorvel {

// Shows one area of the fire canvas (a strip, or the black point) over the About window's
// picture. Every pixel of the area is painted opaque, so a frame repaints this widget alone and
// never the picture below it; mouse input passes through to the controls below.
class FireLayer final : public QWidget {
    Q_OBJECT // its own class name, so screen readers can be told to pass over it
        public :
        // area is in the window's pixels; painted, when given, runs after every paint, so the owner
        // knows a frame reached the screen.
        FireLayer(const QImage& canvas, const QRect& area, std::function<void()> painted,
                  QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& canvas_;
    std::function<void()> painted_;
};

} // namespace quorvel
