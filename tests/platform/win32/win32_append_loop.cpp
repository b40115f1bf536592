// Appends numbered records of a given size to one file through the real Win32FileSystem, for
// ever, adding the number of each record to the report file once its append returned success.
// The kill test ends it with TerminateProcess at a random moment.
//   win32_append_loop JOURNAL FILE RECORD_BYTES REPORT
#include "platform/win32/utf16.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_handle.h"
#include "tests/support/append_records_loop.h"

#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        return 2;
    }
    quorvel::Win32FileSystem files(argv[1]);
    const quorvel::Win32Handle report(::CreateFileW(argv[4], FILE_APPEND_DATA, FILE_SHARE_READ,
                                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                                    nullptr));
    if (!report.Valid()) {
        return 3;
    }
    return quorvel::test::AppendRecordsForever(
        files, quorvel::Utf8FromWide(argv[2]), std::stoul(argv[3]),
        [&report](const std::string& done) {
            DWORD written = 0;
            return ::WriteFile(report.get(), done.data(), static_cast<DWORD>(done.size()), &written,
                               nullptr) != FALSE;
        });
}
