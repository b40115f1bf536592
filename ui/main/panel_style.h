#pragma once

#include <QFont>
#include <QPalette>

namespace quorvel {

// Tahoma 8.25 point where the machine has it; the usual stand-ins run wider, so a smaller size.
QFont PanelFont(bool bold);

// The panel below the skin continues its dark face.
QPalette PanelPalette(QPalette palette);

} // namespace quorvel
