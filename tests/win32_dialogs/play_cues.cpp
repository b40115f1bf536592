// Plays each cue its command line names, one after another without waiting, then ends: the log
// (QUORVEL_LOG_FILE, QT_LOGGING_RULES from the test) tells what became of each.
#include "platform/win32/utf16.h"
#include "platform/win32/win32_cue_player.h"

int wmain(int argc, wchar_t** argv) {
    quorvel::Win32CuePlayer player;
    for (int i = 1; i < argc; ++i) {
        player.Play(quorvel::Utf8FromWide(argv[i]));
    }
    return 0;
}
