#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace quorvel {

// An invisible area over a picture of the skin; only its clicks count. A click is a press and a
// release of the left button inside the area. A button underneath, so screen readers are given
// a push button with a name and a press action; it takes no focus, the window's Tab stops stay
// the name box and the note pad.
class ClickArea final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ClickArea(QWidget* parent);
    // Most areas lie over the skin's own drawing; the About picture brings its own.
    void setPicture(const QPixmap& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace quorvel
