#include "ui/main/window_face.h"

#include "ui/effects/twips.h"
#include "ui/effects/window_effects.h"
#include "ui/main/focus_ring.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace quorvel {

void PaintWindowFace(QWidget& window, const QPixmap& skin) {
    QPainter painter(&window);
    const bool translucent = window.testAttribute(Qt::WA_TranslucentBackground);
    if (translucent) {
        // A translucent surface starts clear: the face is drawn whole first.
        painter.fillRect(window.rect(), window.palette().window());
    }
    painter.drawPixmap(0, 0, skin);
    painter.setPen(window.palette().color(QPalette::WindowText));
    painter.drawRect(TwipsRect(layout::UnfoldedFrame).adjusted(0, 0, -1, -1));
    DrawFocusRing(painter, window);
    if (const int alpha = PaintedAlpha(&window); translucent && alpha < 255) {
        // Then the whole face takes the alpha at once, so overlapping parts are not blended
        // twice; the compositor blends the surface.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(window.rect(), QColor(0, 0, 0, alpha));
    }
}

} // namespace quorvel
