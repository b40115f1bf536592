#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

namespace quorvel {

// Any button on a window's own surface moves the window, as a title bar would: through the
// window manager where there is one, else by following the mouse until the button is released.
class WindowDrag final {
public:
    void Press(QWidget& window, const QMouseEvent& event);
    void Move(QWidget& window, const QMouseEvent& event) const;
    void Release() { byHand_ = false; }

private:
    QPoint offset_;
    bool byHand_ = false;
};

} // namespace quorvel
