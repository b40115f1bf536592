// Starts an append as the file system does (the journal's entry first, then the bytes), writes
// the first bytes of a record, says so by making the marker file, and waits to be terminated:
//   torn_append JOURNAL FILE BYTES MARKER
#include "platform/win32/utf16.h"
#include "platform/win32/win32_append_journal.h"
#include "platform/win32/win32_handle.h"
#include "platform/win32/win32_path.h"

#include <windows.h>

#include <array>
#include <string>
#include <string_view>

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        return 2;
    }
    const std::wstring path = quorvel::LongPathOf(quorvel::Utf8FromWide(argv[2]));
    quorvel::Win32Handle file(::CreateFileW(path.c_str(),
                                            FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // The record is the part it writes: terminated after it, the file holds the whole record
    // and the entry that names it, as when a crash comes between the append and the clear.
    const std::string part(std::stoul(argv[3]), 'T');
    const std::array<std::string_view, 1> record{part};
    quorvel::Win32JournalEntry entry;
    if (!file.Valid() || quorvel::ReadJournalEntry(file.get(), path, record, entry) != 0 ||
        quorvel::Win32AppendJournal(argv[1]).Record(entry) != 0) {
        return 3;
    }
    DWORD written = 0;
    if ((!part.empty() && (!::WriteFile(file.get(), part.data(), static_cast<DWORD>(part.size()),
                                        &written, nullptr) ||
                           written != part.size())) ||
        !::FlushFileBuffers(file.get())) {
        return 4;
    }
    const quorvel::Win32Handle marker(::CreateFileW(argv[4], GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!marker.Valid()) {
        return 5;
    }
    ::Sleep(INFINITE);
    return 0;
}
