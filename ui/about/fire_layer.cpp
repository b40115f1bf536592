#include "ui/about/fire_layer.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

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
        painter.drawImage(event->rect(), canvas_, event->rect());
    }
    painted_();
}

} // namespace quorvel
