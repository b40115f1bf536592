#pragma once

#include <QLoggingCategory>

namespace quorvel {

// Every line the program writes about a failure or a recovery goes through this category, so a
// terminal or the journal shows why a text was not saved. Filter it with QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(quorvelLog)

} // namespace quorvel
