#include "ui/main/opacity_scroll_bar.h"

#include "settings/setting_values.h"

#include <QKeyEvent>

namespace quorvel {

OpacityScrollBar::OpacityScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setRange(MinTransp, DesignTransp);
    setInvertedAppearance(true); // the larger opacity at the left end
    setSingleStep(1);
    setPageStep(10);
    setValue(DesignTransp);
}

void OpacityScrollBar::keyPressEvent(QKeyEvent* event) {
    // Qt's scroll bars turn the arrow keys round for a reversed bar: say each key's way here.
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
