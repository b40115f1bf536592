#pragma once

#include <QWidget>

#include <functional>

class QImage;

namespace quorvel {

// Lies over the whole client area of the About window and shows the fire canvas on top of the
// picture; mouse input passes through to the controls below.
class FireLayer final : public QWidget {
public:
    // painted runs after every paint, so the owner knows a frame reached the screen.
    FireLayer(const QImage& canvas, std::function<void()> painted, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& canvas_;
    std::function<void()> painted_;
};

} // namespace quorvel
