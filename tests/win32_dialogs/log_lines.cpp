// Writes each argument pair <category> <text> as a debug message of the program's log, then one
// warning of quorvel.save, so a test can see what the switch lets through from a real process.
#include "platform/win32/utf16.h"
#include "platform/win32/win32_log.h"

int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i + 1 < argc; i += 2) {
        quorvel::win32::Log(quorvel::Utf8FromWide(argv[i]), quorvel::Utf8FromWide(argv[i + 1]));
    }
    quorvel::win32::Log("quorvel.save", "a warning", quorvel::win32::LogLevel::Warning);
    return 0;
}
