#pragma once

#include <QFont>
#include <QPalette>

class QCheckBox;
class QLabel;

namespace quorvel {

// Tahoma 8.25 point where the machine has it; the usual stand-ins run wider, so a smaller size.
QFont PanelFont(bool bold);

// The panel below the skin continues its dark face.
QPalette PanelPalette(QPalette palette);

// A caption that does not fit its place (a translation may run longer than the Russian) is cut
// with an ellipsis; the tool tip and screen readers keep the whole text.
void ElideToFit(QLabel* label);
void ElideToFit(QCheckBox* box);

} // namespace quorvel
