#pragma once

#include <QStringView>

#include "platform/settings_file_limit.h"

namespace quorvel {

// The note is kept within what the settings file takes: the file as a whole is bounded by the
// store (MaxSettingsFileBytes), and the other settings, the section and the key need room beside
// the note. A note the store had to cut would not be kept whole.
inline constexpr qsizetype MaxStoredNoteBytes =
    static_cast<qsizetype>(MaxSettingsFileBytes) - qsizetype{64} * 1024;

// The bytes `text` takes at most in the settings file as (part of) the note: its UTF-8, line
// breaks written as an escaped CR LF, control characters, quotes and backslashes escaped. Never
// less than the store writes, so a note within the bound is always stored.
qsizetype StoredNoteBytes(QStringView text);

// How much of the start of `text` takes at most `room` such bytes; never half a surrogate pair.
qsizetype FittingLength(QStringView text, qsizetype room);

} // namespace quorvel
