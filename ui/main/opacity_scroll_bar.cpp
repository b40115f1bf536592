#include "ui/main/opacity_scroll_bar.h"

#include "settings/setting_values.h"

#include <QKeyEvent>

namespace quorvel {

OpacityScrollBar::OpacityScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setRange(MinTransp, DesignTransp);
    // The larger opacity at the left end. A bar laid out right to left has its maximum there and
    // turns its arrows, track and thumb round with it, for the mouse too; an inverted appearance
    // would turn only the picture, and every click would go the other way.
    setLayoutDirection(Qt::RightToLeft);
    setSingleStep(1);
    setPageStep(10);
    setValue(DesignTransp);
}

void OpacityScrollBar::keyPressEvent(QKeyEvent* event) {
    // Each key's way said here, as the thumb is seen: Home is the left end, 255.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QScrollBar::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        triggerAction(SliderSingleStepAdd);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        triggerAction(SliderSingleStepSub);
        break;
    case Qt::Key_PageUp:
        triggerAction(SliderPageStepAdd);
        break;
    case Qt::Key_PageDown:
        triggerAction(SliderPageStepSub);
        break;
    case Qt::Key_Home:
        triggerAction(SliderToMaximum);
        break;
    case Qt::Key_End:
        triggerAction(SliderToMinimum);
        break;
    default:
        QScrollBar::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace quorvel
