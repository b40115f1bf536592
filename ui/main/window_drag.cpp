#include "ui/main/window_drag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace quorvel {

void WindowDrag::Press(QWidget& window, const QMouseEvent& event) {
    // A press that a control let through (a check box or a button ignores the right and the
    // middle button) is the control's, not the window's face.
    if (window.childAt(event.position().toPoint()) != nullptr) {
        return;
    }
    QWindow* handle = window.windowHandle();
    if (handle != nullptr && handle->startSystemMove()) {
        return;
    }
    byHand_ = true;
    offset_ = event.globalPosition().toPoint() - window.frameGeometry().topLeft();
}

void WindowDrag::Move(QWidget& window, const QMouseEvent& event) const {
    if (byHand_) {
        window.move(event.globalPosition().toPoint() - offset_);
    }
}

} // namespace quorvel
