#pragma once

#include <QStringView>

namespace quorvel {

// The note is kept within what the settings file takes: the file as a whole may be 16 MiB
// (the store's own bound, kMaxSettingsFileBytes; this must stay below it), and the other
// settings, the section and the key need room beside the note. A note the store refused would
// not be kept at all.
inline constexpr qsizetype MaxStoredNoteBytes = qsizetype{16} * 1024 * 1024 - qsizetype{64} * 1024;

// The bytes `text` takes at most in the settings file as (part of) the note: its UTF-8, line
// breaks written as an escaped CR LF, control characters, quotes and backslashes escaped. Never
// less than the store writes, so a note within the bound is always stored.
qsizetype StoredNoteBytes(QStringView text);

// How much of the start of `text` takes at most `room` such bytes; never half a surrogate pair.
qsizetype FittingLength(QStringView text, qsizetype room);

} // namespace quorvel
