#include "ui/main/window_effects.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace quorvel {
namespace {

constexpr char LayeredProperty[] = "quorvelLayered";

} // namespace

void SetTransparent1(QWidget* window, int alpha) {
    window->setProperty(LayeredProperty, true);
    window->setWindowOpacity(alpha / 255.0);
    // A shown window's new opacity goes to the window system now, not at the next idle turn.
    if (window->windowHandle() != nullptr && window->isVisible()) {
        QGuiApplication::sync();
    }
}

void SetTopmost(QWidget* window, bool on) {
    // Read before the flag changes, since the hiding would make it false.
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
