/*
 * Supplies the panel's font and its dark colours, worked out anew on each call with no state kept.
 */
#include "ui/main/panel_style.h"

#include <QColor>
#include <QFontDatabase>

namespace quorvel {
QFont PanelFont(bool bold) {
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    if (!QFontDatabase::hasFamily(font.family())) {
        font = QFont();
        font.setPointSizeF(7.5);
    }
    // Bold comes last, as the fallback above replaces the whole font.
    font.setBold(bold);
    return font;
}

QPalette PanelPalette(QPalette palette) {
    const QColor face(0x2a, 0x36, 0x45);
    const QColor text(0xe4, 0xea, 0xf1);
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::WindowText, text);
    // setColor without a group sets every group, so the disabled shade must follow the general one
    // or be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8a, 0x96, 0xa5));
    palette.setColor(QPalette::Button, QColor(0x3a, 0x48, 0x5a));
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

} // namespace quorvel
