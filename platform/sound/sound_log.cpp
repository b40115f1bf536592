#include "platform/sound/sound_log.h"

namespace quorvel {

// Debug messages only when QT_LOGGING_RULES asks for them.
Q_LOGGING_CATEGORY(soundLog, "quorvel.sound", QtInfoMsg)

} // namespace quorvel
