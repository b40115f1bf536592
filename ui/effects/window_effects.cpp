#include "ui/effects/window_effects.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLatin1StringView>
#include <QList>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace quorvel {
namespace {

constexpr char LayeredProperty[] = "quorvelLayered";
constexpr char PaintedAlphaProperty[] = "quorvelPaintedAlpha";

} // namespace

void PrepareWindowAlpha(QWidget* window) {
    if (!PlatformSetsWindowOpacity()) {
        window->setAttribute(Qt::WA_TranslucentBackground);
    }
}

bool PlatformSetsWindowOpacity() {
    return !QGuiApplication::platformName().startsWith(QLatin1StringView("wayland"));
}

void SetChildrenAlpha(QWidget* window, int alpha) {
    const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isWindow()) {
            continue;
        }
        if (alpha >= 255) {
            child->setGraphicsEffect(nullptr);
            continue;
        }
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(child->graphicsEffect());
        if (effect == nullptr) {
            effect = new QGraphicsOpacityEffect(child); // the child owns it
            child->setGraphicsEffect(effect);
        }
        effect->setOpacity(alpha / 255.0);
    }
}

int PaintedAlpha(const QWidget* window) {
    const QVariant alpha = window->property(PaintedAlphaProperty);
    return alpha.isValid() ? alpha.toInt() : 255;
}

void SetWindowAlpha(QWidget* window, int alpha) {
    window->setProperty(LayeredProperty, true);
    if (!PlatformSetsWindowOpacity()) {
        alpha = std::clamp(alpha, 0, 255);
        window->setProperty(PaintedAlphaProperty, alpha);
        window->update();
        return;
    }
    window->setWindowOpacity(alpha / 255.0);
    // A shown window's new opacity goes to the window system now, not at the next idle turn.
    if (window->windowHandle() != nullptr && window->isVisible()) {
        QGuiApplication::sync();
    }
}

void SetTopmost(QWidget* window, bool on) {
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) {
        // Changing a flag hides a shown window; bring it back where it was.
        window->show();
    }
}

bool IsLayered(const QWidget* window) {
    return window->property(LayeredProperty).toBool();
}

} // namespace quorvel
