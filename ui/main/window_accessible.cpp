/*
 * Registers two factories once, one for the capture window and one for its controls.
 */
#include "ui/main/window_accessible.h"

#include "ui/main/sight_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace quorvel {
namespace {

QAccessibleInterface* MainWindowInterface(const QString& className, QObject* object) {
    // Qt also asks with the names of base classes, so other names get null and the search goes on.
    if (className != QLatin1String("quorvel::CaptureWindow") || object == nullptr ||
        !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    return widget->isWindow() ? new QAccessibleWidget(widget, QAccessible::Window) : nullptr;
}

} // namespace

void InstallMainWindowAccessibility() {
    static const bool Installed = [] {
        QAccessible::installFactory(&MainWindowInterface);
        InstallControlSightAccessibility();
        return true;
    }();
    static_cast<void>(Installed);
}

} // namespace quorvel
