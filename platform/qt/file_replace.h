#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvel {

// Puts bytes in place of the file's content at once: written beside it, then renamed over it,
// so a kill at any moment leaves either the old file or the new one, never a mix. No fsync:
// the written pages outlive the process (only a power cut could take them), and syncing a large
// file at every key press would cost more than a frame. A new file is made for this user alone;
// an existing one keeps its mode. Gives why it failed, nothing on success.
std::optional<QString> ReplaceFileContents(const QString& path, const QByteArray& bytes);

// Renames what lies at path (a file, a directory or a pipe) to "<path>.damaged-<stamp>" beside
// it, never over an earlier one. Gives the new path, or nothing when it could not be moved.
std::optional<QString> MoveAside(const QString& path, const QString& stamp);

} // namespace quorvel
