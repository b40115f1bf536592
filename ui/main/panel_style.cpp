#include "ui/main/panel_style.h"

#include <QCheckBox>
#include <QColor>
#include <QFontDatabase>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>

namespace quorvel {
namespace {

template <typename Captioned> void ElideCaption(Captioned* control, int room) {
    const QString whole = control->text();
    const QString fitted = control->fontMetrics().elidedText(whole, Qt::ElideRight, room);
    if (fitted != whole) {
        control->setText(fitted);
        control->setToolTip(whole);
        control->setAccessibleName(whole);
    }
}

} // namespace

QFont PanelFont(bool bold) {
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    if (!QFontDatabase::hasFamily(font.family())) {
        font = QFont();
        font.setPointSizeF(7.5);
    }
    font.setBold(bold);
    return font;
}

QPalette PanelPalette(QPalette palette) {
    const QColor face(0x2a, 0x36, 0x45);
    const QColor text(0xe4, 0xea, 0xf1);
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8a, 0x96, 0xa5));
    palette.setColor(QPalette::Button, QColor(0x3a, 0x48, 0x5a));
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

void ElideToFit(QLabel* label) {
    ElideCaption(label, label->contentsRect().width());
}

void ElideToFit(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box) +
                          box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
    ElideCaption(box, box->width() - indicator);
}

} // namespace quorvel
