#include "ui/main/click_area.h"

#include <QMouseEvent>
#include <QPainter>

namespace quorvel {

ClickArea::ClickArea(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ClickArea::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void ClickArea::paintEvent(QPaintEvent*) {
    if (!picture_.isNull()) {
        QPainter(this).drawPixmap(0, 0, picture_);
    }
}

void ClickArea::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    // Taken here whatever the button, so a press on a picture never starts a window drag.
    event->accept();
}

void ClickArea::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractButton::mouseReleaseEvent(event);
    event->accept();
}

} // namespace quorvel
