#include "platform/qt/log_category.h"

namespace quorvel {

Q_LOGGING_CATEGORY(quorvelLog, "quorvel")

} // namespace quorvel
