/*
 * Sounds the desktop's alert through Qt's static call, keeping no state.
 */
#include "platform/qt/qt_beeper.h"

#include <QApplication>

namespace quorvel {

void QtBeeper::Beep() {
    QApplication::beep();
}

} // namespace quorvel
