// The program's log per category: the capture path's steps are heard only when asked for with
// QT_LOGGING_RULES, each under its own category.
#include "tests/e2e/quorvel_test.h"

#include <ostream>

namespace quorvel::e2e {
namespace {

struct LogCase {
    const char* name;
    std::string rules; // QT_LOGGING_RULES; empty: the default
    bool heard = false;
};

void PrintTo(const LogCase& c, std::ostream* out) {
    *out << c.name;
}

// The same lines are looked for in each case; heard says whether all of them must be there or
// none.
const LogCase LogCases[] = {
    {"Default", "", false},
    {"AllDebug", "quorvel.*.debug=true", true},
    // Another category's debug lines leave these quiet.
    {"OnlySoundDebug", "quorvel.sound.debug=true", false},
};

class CaptureLogTest : public QuorvelTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(CaptureLogTest, TheCapturePathIsLoggedUnderItsCategories) {
    const LogCase& c = GetParam();
    session_.WriteSettings();
    const auto owner = HoldClipboard("hello", {"--mode=text"});
    // Puts the category in front of each message, which the expected lines below begin with.
    std::vector<std::string> environment{"QT_MESSAGE_PATTERN=%{category}: %{message}"};
    if (!c.rules.empty()) {
        environment.push_back("QT_LOGGING_RULES=" + c.rules);
    }
    // A fatal failure inside a helper returns only from that helper; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(Start({}, environment));
    session_.TypeName("logged");
    session_.Key("Return");
    // The file and the log are read only after the program has ended, when both are complete.
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    // Proves that the capture and the save really ran, so missing lines in the quiet cases mean
    // silence and not a path never taken.
    ASSERT_EQ(ReadBytes(session_.saveFolder() + "logged.txt"), "hello\r\n");

    const std::string log = session_.ProgramLog();
    // The 5 bytes are "hello" without the CRLF of the record. Lines that go on with a window id or
    // a note's path stop before it, as those differ between runs.
    const std::string lines[] = {
        "quorvel.clipboard: snapshot taken",
        "quorvel.clipboard: clipboard read started; its owner is window 0x",
        "quorvel.clipboard: the clipboard answered: 5 bytes as UTF8_STRING",
        "quorvel.clipboard: the captured text arrived: readable, 5 bytes",
        "quorvel.save: saving 5 bytes as logged in " + session_.saveFolder(),
        "quorvel.save: saved in " + session_.saveFolder() + "logged.txt",
        "quorvel.save: note stored in ",
    };
    for (const std::string& line : lines) {
        EXPECT_EQ(log.find(line) != std::string::npos, c.heard) << line << "\nin:\n" << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, CaptureLogTest, ::testing::ValuesIn(LogCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

} // namespace
} // namespace quorvel::e2e
