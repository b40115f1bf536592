// Appends numbered records of a given size to one file through the real Win32FileSystem, for
// ever, adding the number of each record to the report file once its append returned success.
// The kill test ends it with TerminateProcess at a random moment.
//   win32_append_loop JOURNAL FILE RECORD_BYTES REPORT
#include "platform/win32/utf16.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_handle.h"
#include "tests/support/numbered_records.h"

#include <windows.h>

#include <array>
#include <string>
#include <string_view>

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        return 2;
    }
    quorvel::Win32FileSystem files(argv[1]);
    const std::string file = quorvel::Utf8FromWide(argv[2]);
    const std::string payload(std::stoul(argv[3]), 'x');
    const quorvel::Win32Handle report(::CreateFileW(argv[4], FILE_APPEND_DATA, FILE_SHARE_READ,
                                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                                    nullptr));
    if (!report.Valid()) {
        return 3;
    }
    for (unsigned long n = 0;; ++n) {
        const std::string header = quorvel::test::RecordHeader(n, payload.size());
        const std::string trailer = quorvel::test::RecordTrailer(n);
        const std::array<std::string_view, 3> pieces{header, payload, trailer};
        if (!files.AppendDurably(file, pieces).Ok()) {
            return 1;
        }
        const std::string done = std::to_string(n) + "\n";
        DWORD written = 0;
        if (!::WriteFile(report.get(), done.data(), static_cast<DWORD>(done.size()), &written,
                         nullptr)) {
            return 1;
        }
    }
}
