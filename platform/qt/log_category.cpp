#include "platform/qt/log_category.h"

namespace quorvel {

// Debug messages only when QT_LOGGING_RULES asks for them.
Q_LOGGING_CATEGORY(saveLog, "quorvel.save", QtInfoMsg)
Q_LOGGING_CATEGORY(clipboardLog, "quorvel.clipboard", QtInfoMsg)
Q_LOGGING_CATEGORY(settingsLog, "quorvel.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(uiLog, "quorvel.ui", QtInfoMsg)
Q_LOGGING_CATEGORY(processLog, "quorvel.process", QtInfoMsg)

} // namespace quorvel
