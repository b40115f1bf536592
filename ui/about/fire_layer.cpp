#include "ui/about/fire_layer.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include <utility>

namespace quorvel {

FireLayer::FireLayer(const QImage& canvas, std::function<void()> painted, QWidget* parent)
    : QWidget(parent), canvas_(canvas), painted_(std::move(painted)) {
    setObjectName(QStringLiteral("FireLayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void FireLayer::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        // Rect by rect, not the region's bounding rect: a frame's region is two narrow strips,
        // and a blend over a hundred rows or more is split across Qt's pool threads, which then
        // wake for every frame.
        for (const QRect& part : event->region()) {
            painter.drawImage(part, canvas_, part);
        }
    }
    painted_();
}

} // namespace quorvel
