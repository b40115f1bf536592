/*
 * Copies the exposed parts of a canvas owned elsewhere, then reports the paint. The canvas is held
 * by reference: it must outlive the layer, and each paint shows its current content.
 */
#include "ui/about/fire_layer.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <utility>

namespace quorvel {

FireLayer::FireLayer(const QImage& canvas, const QRect& area, std::function<void()> painted,
                     QWidget* parent)
    : QWidget(parent), canvas_(canvas), painted_(std::move(painted)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(area);
}

void FireLayer::paintEvent(QPaintEvent* event) {
    {
        // The inner scope ends the painter before the callback runs.
        QPainter painter(this);
        // The canvas holds device pixels: each part is copied one to one, never scaled.
        const qreal scale = canvas_.devicePixelRatio();
        // Shifts to window coordinates first, then scales: at ratio 2, a layer at (10, 20) reads
        // its point (1, 2) from canvas pixel (22, 44).
        const QTransform toCanvas =
            QTransform::fromTranslate(x(), y()) * QTransform::fromScale(scale, scale);
        for (const QRect& part : event->region()) {
            painter.drawImage(QRectF(part), canvas_, toCanvas.mapRect(QRectF(part)));
        }
    }
    if (painted_) {
        painted_();
    }
}

} // namespace quorvel
