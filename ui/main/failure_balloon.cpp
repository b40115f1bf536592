#include "ui/main/failure_balloon.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace quorvel {
namespace {

// Wide enough for a path and a reason on two or three lines, narrower than most screens.
constexpr int MostWidth = 420;

// An alert to screen readers: a label would read as plain static text, found only by a walk.
QAccessibleInterface* BalloonInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("quorvel::FailureBalloon") || object == nullptr ||
        !object->isWidgetType()) {
        return nullptr;
    }
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
}

// A path breaks after each of its separators: it has no spaces to wrap at.
QString Breakable(const QString& words) {
    QString breakable = words;
    breakable.replace(QLatin1Char('/'), QStringLiteral("/\u200b"));
    return breakable;
}

} // namespace

FailureBalloon::FailureBalloon(QWidget* owner)
    : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                        Qt::WindowStaysOnTopHint),
      hideTimer_(new QTimer(this)) {
    static const bool Installed = [] {
        QAccessible::installFactory(&BalloonInterface);
        return true;
    }();
    static_cast<void>(Installed);
    setObjectName(QStringLiteral("FailureBalloon"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setMargin(6);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    hideTimer_->setSingleShot(true);
    hideTimer_->setInterval(DefaultShowTime);
    connect(hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

void FailureBalloon::SetShowTime(std::chrono::milliseconds time) {
    hideTimer_->setInterval(time);
}

void FailureBalloon::ShowBelow(QWidget* anchor, const QString& words) {
    setText(Breakable(words));
    // The words as they are: screen readers, and X tools that read a window's name.
    setAccessibleName(words);
    setWindowTitle(words);
    PlaceBelow(anchor);
    show();
    hideTimer_->start();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void FailureBalloon::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    hideTimer_->stop();
    hide();
}

void FailureBalloon::PlaceBelow(const QWidget* anchor) {
    const QRect area = anchor->screen() != nullptr ? anchor->screen()->availableGeometry()
                                                   : QRect(QPoint(0, 0), QSize(1024, 768));
    const int width = std::min({std::max(anchor->width(), MostWidth), area.width()});
    setFixedWidth(width);
    setFixedHeight(heightForWidth(width));
    const QPoint below = anchor->mapToGlobal(QPoint(0, anchor->height() + 2));
    const QPoint above = anchor->mapToGlobal(QPoint(0, -height() - 2));
    QPoint at = below.y() + height() <= area.bottom() + 1 ? below : above;
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width)));
    move(at);
}

} // namespace quorvel
