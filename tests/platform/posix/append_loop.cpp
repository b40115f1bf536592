// Appends numbered records of a given size to one file through the real PosixFileSystem, for
// ever, telling stdout the number of each record once its append returned success. The kill
// test ends it with SIGKILL at a random moment. With --recover it is instead a second run's
// start-up: it recovers the journal once and prints each outcome.
#include "platform/posix/posix_file_system.h"
#include "tests/support/numbered_records.h"

#include <array>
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
    const std::string file = argv[2];
    const std::string payload(std::strtoul(argv[3], nullptr, 10), 'x');
    for (unsigned long n = 0;; ++n) {
        const std::string header = quorvel::test::RecordHeader(n, payload.size());
        const std::string trailer = quorvel::test::RecordTrailer(n);
        const std::array<std::string_view, 3> pieces{header, payload, trailer};
        if (!files.AppendDurably(file, pieces).Ok()) {
            return 1;
        }
        const std::string done = std::to_string(n) + "\n";
        if (::write(STDOUT_FILENO, done.data(), done.size()) < 0) {
            return 1;
        }
    }
}
