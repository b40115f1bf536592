#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvel {

// Puts bytes in place of the file's content at once: written to a new file of a fresh random
// name beside it (made with O_EXCL, never one that is already there), synced, renamed over it,
// and the folder synced; so a kill or a power cut at any moment leaves either the old file or
// the new one, never a mix. A new file is made for this user alone; an existing one keeps its
// mode. Gives why it failed, nothing on success.
std::optional<QString> ReplaceFileContents(const QString& path, const QByteArray& bytes);

// Renames what lies at path (a file, a directory or a pipe) to "<path>.damaged-<stamp>" beside
// it, never over an earlier one. Gives the new path, or nothing when it could not be moved.
std::optional<QString> MoveAside(const QString& path, const QString& stamp);

} // namespace quorvel
