/*
 * Gives screen readers their own view of the About window through a Qt accessibility factory. Once
 * installed, the factory is asked by class name as Qt walks up an object's class hierarchy, and
 * picks a role or a wrapper for links, frames, flames and the marked window. A null answer leaves
 * the object to Qt's other factories. A link's press action is turned into a mouse release, so the
 * window's event filter opens the address.
 */
#include "ui/about/about_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

namespace quorvel {
namespace {

constexpr const char* AboutWindowMark = "quorvelAboutWindow";

class LinkInterface final : public QAccessibleWidget {
public:
    explicit LinkInterface(QLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        // A name set on the label wins; without one the address shown is read out.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<const QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // The press goes the way of a click, so the window's own handling opens the link.
        QWidget* label = widget();
        // The filter accepts only a left release inside the label, so the centre always qualifies:
        // a 100 by 20 label gives (50, 10).
        const QPointF centre = QRectF(label->rect()).center();
        QMouseEvent release(QEvent::MouseButtonRelease, centre, label->mapToGlobal(centre),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &release);
    }
};

// The flames are a picture's decoration with nothing to read or press: kept out of what a
// screen reader reads out, rather than given as an unnamed filler.
class DecorationInterface final : public QAccessibleWidget {
public:
    explicit DecorationInterface(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Animation) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
};

QAccessibleInterface* AboutInterface(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("quorvel::LinkLabel")) {
        return new LinkInterface(static_cast<QLabel*>(widget));
    }
    if (className == QLatin1String("quorvel::GroupFrame")) {
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    }
    if (className == QLatin1String("quorvel::FireLayer")) {
        return new DecorationInterface(widget);
    }
    // Every widget reaches this name through its base class, so only a top-level window carrying
    // the mark becomes a dialog.
    if (className == QLatin1String("QWidget") && widget->isWindow() &&
        widget->property(AboutWindowMark).toBool()) {
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    }
    return nullptr;
}

} // namespace

void InstallAboutAccessibility() {
    // The static's initialiser runs once, so repeated calls install one factory.
    static const bool Installed = [] {
        QAccessible::installFactory(&AboutInterface);
        return true;
    }();
    static_cast<void>(Installed);
}

void MarkAboutWindow(QWidget* window) {
    // Set this before the window's interface is first requested, because Qt caches the interface
    // it gets.
    window->setProperty(AboutWindowMark, true);
}

} // namespace quorvel
