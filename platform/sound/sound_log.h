#pragma once

#include <QLoggingCategory>

namespace quorvel {

// quorvel.sound, in the program's loader and in the sound module alike. A lost cue is what CI
// and many desktops see on every run, so the reasons are debug messages, not warnings:
//   QT_LOGGING_RULES="quorvel.sound.debug=true" quorvel
Q_DECLARE_LOGGING_CATEGORY(soundLog)

} // namespace quorvel
