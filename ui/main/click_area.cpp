#include "ui/main/click_area.h"

#include <QMouseEvent>
#include <QPainter>

namespace quorvel {

ClickArea::ClickArea(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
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
    // Taken here, so a press on a picture never starts a window drag.
    event->accept();
    pressed_ = event->button() == Qt::LeftButton;
}

void ClickArea::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) {
        emit clicked();
    }
}

} // namespace quorvel
