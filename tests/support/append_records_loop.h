#pragma once

// The body of the append loops the kill tests end at a random moment, on every OS: numbered
// records of one size appended to one file through the platform's FileSystem, for ever, each
// number told to `report` once its append returned success. Returns only on a failure: 1.

#include "platform/file_system.h"
#include "tests/support/numbered_records.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::test {

template <typename Report>
int AppendRecordsForever(FileSystem& files, const std::string& file, std::size_t recordBytes,
                         Report&& report) {
    const std::string payload(recordBytes, 'x');
    for (unsigned long n = 0;; ++n) {
        const std::string header = RecordHeader(n, payload.size());
        const std::string trailer = RecordTrailer(n);
        const std::array<std::string_view, 3> pieces{header, payload, trailer};
        if (!files.AppendDurably(file, pieces).Ok()) {
            return 1;
        }
        if (!report(std::to_string(n) + "\n")) {
            return 1;
        }
    }
}

} // namespace quorvel::test
