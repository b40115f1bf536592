#pragma once

#include <QLoggingCategory>

namespace quorvel {

// The program's log, one category per part, so a terminal or the journal shows why a text was
// not saved and QT_LOGGING_RULES picks what to hear. Failures the user cannot see are warnings
// (on by default); the steps of the capture path are debug messages (off by default):
//   QT_LOGGING_RULES="quorvel.*.debug=true" quorvel
// The sound module's category lives beside it, in platform/sound/sound_log.h.
Q_DECLARE_LOGGING_CATEGORY(saveLog)      // quorvel.save: the save's steps and failures
Q_DECLARE_LOGGING_CATEGORY(clipboardLog) // quorvel.clipboard: reads, answers, the snapshot
Q_DECLARE_LOGGING_CATEGORY(settingsLog)  // quorvel.settings: the store, its damaged files
Q_DECLARE_LOGGING_CATEGORY(uiLog)        // quorvel.ui: skins, translations, window recoveries
Q_DECLARE_LOGGING_CATEGORY(processLog)   // quorvel.process: the ending signals

} // namespace quorvel
