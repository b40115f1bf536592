/*
 * Wraps the accessibility interface Qt makes for a control of the capture window, so that its
 * state also tells whether the control lies within the window's present height. A factory
 * registered with QAccessible asks Qt for the ordinary interface and puts the wrapper around the
 * answer; the wrapper forwards everything but the state. Height changes are announced separately,
 * by running the state's own place test against the old and the new height, so state and events
 * agree.
 */
#include "ui/main/sight_accessible.h"

#include <QAccessible>
#include <QLineEdit>
#include <QWidget>

namespace quorvel {
namespace {

// The class is matched by its exact name as text, so renaming it or its namespace must be followed
// here, or its controls are no longer wrapped.
bool IsMainWindow(const QWidget* window) {
    return window != nullptr && QLatin1String(window->metaObject()->className()) ==
                                    QLatin1String("quorvel::CaptureWindow");
}

// Within the window's area of `height` pixels, as far as the widget is shown at all.
bool InSight(const QWidget* widget, int height) {
    const QWidget* window = widget->window();
    // One pixel of overlap is enough: with a height of 100, a control at y 90 that is 20 tall is
    // in sight, and one at y 100 is not.
    const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return place.intersects(QRect(0, 0, window->width(), height));
}

// The toolkit's own interface of a control, with the states it cannot know: everything else is
// the toolkit's, its text, value and action parts included.
class SightInterface final : public QAccessibleInterface {
public:
    explicit SightInterface(QAccessibleInterface* toolkits) : toolkits_(toolkits) {}
    SightInterface(const SightInterface&) = delete;
    SightInterface& operator=(const SightInterface&) = delete;
    // The toolkit's interface belongs to the toolkit's cache, which deletes it when it ends.
    ~SightInterface() override = default;

    bool isValid() const override { return toolkits_->isValid(); }
    QObject* object() const override { return toolkits_->object(); }
    QWindow* window() const override { return toolkits_->window(); }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return toolkits_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return toolkits_->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return toolkits_->childAt(x, y); }
    QAccessibleInterface* parent() const override { return toolkits_->parent(); }
    QAccessibleInterface* child(int index) const override { return toolkits_->child(index); }
    int childCount() const override { return toolkits_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return toolkits_->indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override { return toolkits_->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { toolkits_->setText(t, text); }
    QRect rect() const override { return toolkits_->rect(); }
    QAccessible::Role role() const override { return toolkits_->role(); }
    QColor foregroundColor() const override { return toolkits_->foregroundColor(); }
    QColor backgroundColor() const override { return toolkits_->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return toolkits_->interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = toolkits_->state();
        // The factory wraps only widgets, so the cast holds.
        const auto* widget = static_cast<const QWidget*>(toolkits_->object());
        // The flags are only ever added: a control within the height keeps the toolkit's answer,
        // so one hidden for another reason stays invisible.
        if (widget != nullptr && !InSight(widget, widget->window()->height())) {
            state.invisible = true;
            state.offscreen = true;
        }
        if (const auto* box = qobject_cast<const QLineEdit*>(widget);
            box != nullptr && box->isReadOnly()) {
            state.editable = false;
            state.readOnly = true;
        }
        return state;
    }

private:
    QAccessibleInterface* toolkits_;
};

// Raised while Qt is asked for its own interface: that query runs the installed factories again,
// and without the flag ControlInterface would call itself endlessly.
thread_local bool g_askingToolkit = false;

QAccessibleInterface* ControlInterface(const QString&, QObject* object) {
    if (g_askingToolkit || object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    // Null leaves the object to the other factories. Top-level windows are passed over too, so the
    // capture window itself keeps the interface made for it elsewhere.
    if (widget->isWindow() || !IsMainWindow(widget->window())) {
        return nullptr;
    }
    g_askingToolkit = true;
    QAccessibleInterface* toolkits = QAccessible::queryAccessibleInterface(object);
    g_askingToolkit = false;
    return toolkits != nullptr ? new SightInterface(toolkits) : nullptr;
}

} // namespace

void InstallControlSightAccessibility() {
    // The static's initializer runs once, so repeated calls do not register the factory again.
    static const bool Installed = [] {
        QAccessible::installFactory(&ControlInterface);
        return true;
    }();
    static_cast<void>(Installed);
}

void AnnounceSightChanges(QWidget* window, int oldHeight) {
    if (!QAccessible::isActive() || window == nullptr || oldHeight == window->height()) {
        return;
    }
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Unlike isVisible, this leaves the window's own state out; a control hidden explicitly is
        // skipped, as a change of height does not bring it into sight.
        if (!control->isVisibleTo(window)) {
            continue;
        }
        // Both tests use the control's present place and differ only in height, which must already
        // be the new one. Folding from 300 to 100 turns a control at y 200 from true to false,
        // which sends ObjectHide.
        const bool before = InSight(control, oldHeight);
        const bool now = InSight(control, window->height());
        if (before != now) {
            QAccessibleEvent event(control,
                                   now ? QAccessible::ObjectShow : QAccessible::ObjectHide);
            QAccessible::updateAccessibility(&event);
        }
    }
}

} // namespace quorvel
