#include "ui/main/focus_ring.h"

#include <QApplication>
#include <QPainter>
#include <QPen>
#include <QWidget>

namespace quorvel {
namespace {

// Amber: over 7:1 against the dark faces of the skin and of the panel, on which the ring lies
// whatever the control.
const QColor RingColour(0xff, 0xc5, 0x33);
constexpr int RingWidth = 2;

} // namespace

void DrawFocusRing(QPainter& painter, const QWidget& window) {
    const QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || focused == &window || focused->window() != &window ||
        !focused->isVisible() || !window.isActiveWindow()) {
        return;
    }
    // A part of a control (the note pad's viewport) rings the whole control.
    while (focused->parentWidget() != &window && focused->parentWidget() != nullptr) {
        focused = focused->parentWidget();
    }
    const QRect around =
        focused->geometry().adjusted(-RingWidth - 1, -RingWidth - 1, RingWidth + 1, RingWidth + 1);
    painter.save();
    painter.setPen(QPen(RingColour, RingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(around).adjusted(RingWidth / 2.0, RingWidth / 2.0, -RingWidth / 2.0,
                                             -RingWidth / 2.0));
    painter.restore();
}

} // namespace quorvel
