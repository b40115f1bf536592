#pragma once

#include <string>

namespace quorvel {

// What lies at the settings file's path, read without ever blocking on it.
struct SettingsFileRead {
    enum class Kind {
        Missing,    // nothing there: a first run
        Regular,    // a regular file; bytes holds all of it
        NotRegular, // a directory, a named pipe, a device or a socket: not a settings file
        TooLarge,   // a regular file past MaxSettingsFileBytes: not a settings file either
        Unreadable, // there, but this user may not open it (or reading failed)
    };
    Kind kind = Kind::Missing;
    std::string bytes;
    std::string error; // why it is Unreadable
};

// Opens without blocking (a named pipe with no writer would stall the start) and decides by
// what the open file is, so what is read is what was judged. Never reads more than one byte
// past the bound, whatever size the file claims.
SettingsFileRead ReadSettingsFile(const std::string& path);

} // namespace quorvel
