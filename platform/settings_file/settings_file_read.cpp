/*
 * Turns the outcome of one bounded file read into the kind the settings store acts on, so the
 * store can tell a first run from a file it must not overwrite.
 */
#include "platform/settings_file/settings_file_read.h"

#include "platform/file_replace.h"
#include "platform/regular_file_bytes.h"
#include "platform/settings_file_limit.h"

namespace quorvel {

SettingsFileRead ReadSettingsFile(const std::string& path) {
    // Starts as Missing, and the switch has no default: a refusal without its own case would pass
    // for a first run, and the store would then write a new file.
    SettingsFileRead result;
    FileBytes read = ReadRegularFileBytes(path, MaxSettingsFileBytes);
    switch (read.refusal) {
    case ReadRefusal::None:
        result.kind = SettingsFileRead::Kind::Regular;
        result.bytes = std::move(read.bytes);
        break;
    case ReadRefusal::Missing:
        // A path through a file where a folder should be is no first run: it is unreadable.
        if (!IsNothingThereError(read.error)) {
            // The error text is filled only for this kind; the store quotes it in its warning.
            result.kind = SettingsFileRead::Kind::Unreadable;
            result.error = FileErrorText(read.error);
        }
        break;
    case ReadRefusal::NotRegular:
        result.kind = SettingsFileRead::Kind::NotRegular;
        break;
    case ReadRefusal::TooLarge:
        result.kind = SettingsFileRead::Kind::TooLarge;
        break;
    case ReadRefusal::Unreadable:
        result.kind = SettingsFileRead::Kind::Unreadable;
        result.error = FileErrorText(read.error);
        break;
    }
    return result;
}

} // namespace quorvel
