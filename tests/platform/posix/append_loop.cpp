// Appends numbered records of a given size to one file through the real PosixFileSystem, for
// ever, telling stdout the number of each record once its append returned success. The kill
// test ends it with SIGKILL at a random moment. With --recover it is instead a second run's
// start-up: it recovers the journal once and prints each outcome.
#include "platform/posix/posix_file_system.h"
#include "tests/support/append_records_loop.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--recover") {
        quorvel::PosixFileSystem files(argv[2]);
        for (const quorvel::JournalRecovery& recovery : files.RecoverInterruptedAppends()) {
            std::printf("%s\n", quorvel::DescribeRecovery(recovery).c_str());
        }
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: append_loop JOURNAL FILE RECORD_BYTES\n");
        return 2;
    }
    quorvel::PosixFileSystem files(argv[1]);
    return quorvel::test::AppendRecordsForever(
        files, argv[2], std::strtoul(argv[3], nullptr, 10), [](const std::string& done) {
            return ::write(STDOUT_FILENO, done.data(), done.size()) >= 0;
        });
}
