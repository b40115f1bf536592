// The data-control reader against scripted owners in a headless sway (run_under_sway.sh).
#include "platform/wayland/data_control_clipboard_reader.h"
#include "tests/support/child_process.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

using std::chrono::milliseconds;
using test::ChildProcess;
using test::ChildSpec;

// An upper limit, not a delay: each wait ends as soon as its condition holds, so the full 20
// seconds are spent only on a failure.
constexpr int Patience = 20000; // ms, for anything waited for

// Passes on just these four variables. One that is unset is left out instead of being handed down
// as an empty value.
std::vector<std::string> Environment() {
    std::vector<std::string> environment;
    for (const char* name : {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "PATH", "HOME"}) {
        if (const char* value = std::getenv(name)) {
            environment.push_back(std::string(name) + "=" + value);
        }
    }
    return environment;
}

// The owner runs until the test ends; the reader's tests wait for it to hold the selection.
class ScriptedOwner final {
public:
    ScriptedOwner(const std::string& mode, const std::string& text,
                  const std::vector<std::string>& mimes)
        : log_(std::string(std::getenv("XDG_RUNTIME_DIR")) + "/owner-" + mode + ".log") {
        // The log is named by mode alone, so an earlier owner of the same mode may have left its
        // "ready" there. Unless that goes first, Ready() could return true before this owner has
        // the selection.
        std::remove(log_.c_str());
        std::vector<std::string> argv{QUORVEL_WAYLAND_OWNER, mode, text};
        argv.insert(argv.end(), mimes.begin(), mimes.end());
        // Started here and not in the initialiser list, so that the child cannot write to the log
        // before the old one is removed.
        process_ = std::make_unique<ChildProcess>(ChildSpec{argv, Environment(), log_, {}});
    }

    // Reopens the log on each round, so a file that does not exist yet or holds only part of the
    // word just means another try. The owner prints "ready" after a roundtrip that follows its
    // set_selection request, so the compositor has handled the request by then.
    bool Ready() const {
        const auto deadline = std::chrono::steady_clock::now() + milliseconds(Patience);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(log_);
            std::string line;
            if (std::getline(in, line) && line == "ready") {
                return true;
            }
            std::this_thread::sleep_for(milliseconds(10));
        }
        return false;
    }

private:
    std::string log_;
    std::unique_ptr<ChildProcess> process_;
};

// An empty optional means that no answer came in time. That differs from an answer whose readable
// is false, which is the reader saying that it could not get the text.
std::optional<ClipboardText> ReadOnce(DataControlClipboardReader& reader) {
    std::optional<ClipboardText> answer;
    reader.ReadText([&answer](ClipboardText text) { answer = std::move(text); });
    // The answer comes through the event loop; waited for, not timed.
    const auto deadline = std::chrono::steady_clock::now() + milliseconds(Patience);
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // processEvents returns at once when nothing is pending; the pause keeps the loop from
        // spinning.
        std::this_thread::sleep_for(milliseconds(5));
    }
    return answer;
}

TEST(DataControlReader, IsMadeWhereTheCompositorOffersDataControl) {
    EXPECT_NE(DataControlClipboardReader::Make(), nullptr);
}

struct MimeCase {
    const char* name;
    // In the order the owner offers them. Where there are several, the one expected to win stands
    // last, so a reader that simply took the first would fail.
    std::vector<std::string> offered;
    std::string sent; // the owner adds "|" and the MIME type it was asked for
    std::string expected;
};

class MimeChoiceTest : public testing::TestWithParam<MimeCase> {};

TEST_P(MimeChoiceTest, ReadsTheBestTextTypeAsUtf8) {
    const MimeCase& c = GetParam();
    // A tagged answer names the type that was asked for, so the single comparison with expected
    // checks both the choice of type and the decoding.
    const ScriptedOwner owner("tagged", c.sent, c.offered);
    ASSERT_TRUE(owner.Ready());
    auto reader = DataControlClipboardReader::Make();
    ASSERT_NE(reader, nullptr);
    const std::optional<ClipboardText> text = ReadOnce(*reader);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->readable);
    EXPECT_EQ(text->utf8, c.expected);
}

// The Latin-1 cases send bytes that are not valid UTF-8: a lone FC is "ü" in Latin-1 and must come
// out as C3 BC. For text/plain both readings are covered: "ü" sent as UTF-8 stays as it is, while
// the lone FC is taken as Latin-1.
INSTANTIATE_TEST_SUITE_P(
    Offers, MimeChoiceTest,
    testing::Values(
        MimeCase{"Utf8MimeFirst",
                 {"STRING", "text/plain", "UTF8_STRING", "text/plain;charset=utf-8"},
                 "текст",
                 "текст|text/plain;charset=utf-8"},
        MimeCase{
            "Utf8StringBeforePlain", {"TEXT", "text/plain", "UTF8_STRING"}, "ü", "ü|UTF8_STRING"},
        MimeCase{"PlainBeforeLatin1", {"STRING", "text/plain"}, "ü", "ü|text/plain"},
        MimeCase{"StringIsLatin1", {"image/png", "STRING"}, "\xfc", "\xc3\xbc|STRING"},
        MimeCase{"TextIsLatin1", {"TEXT"}, "\xe9t\xe9", "\xc3\xa9t\xc3\xa9|TEXT"},
        MimeCase{"PlainNotUtf8IsLatin1", {"text/plain"}, "\xfc", "\xc3\xbc|text/plain"}),
    [](const testing::TestParamInfo<MimeCase>& param) { return std::string(param.param.name); });

// The owner would send its bytes if asked for image/png, so the empty result also shows that an
// image is not passed off as text. Having no text is a known state, hence readable.
TEST(DataControlReader, AnOwnerOfNoTextGivesReadableEmptyText) {
    const ScriptedOwner owner("answer", "\x89PNG", {"image/png"});
    ASSERT_TRUE(owner.Ready());
    auto reader = DataControlClipboardReader::Make();
    ASSERT_NE(reader, nullptr);
    const std::optional<ClipboardText> text = ReadOnce(*reader);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->readable);
    EXPECT_EQ(text->utf8, "");
}

TEST(DataControlReader, ReadingAtOnceGivesTheFirstRequestTheSelectionOfItsMaking) {
    auto first = std::make_unique<ScriptedOwner>(
        "answer", "at start", std::vector<std::string>{"text/plain;charset=utf-8"});
    ASSERT_TRUE(first->Ready());
    auto reader = DataControlClipboardReader::Make(DataControlClipboardReader::DefaultSilenceLimit,
                                                   DataControlClipboardReader::FirstRead::AtOnce);
    ASSERT_NE(reader, nullptr);
    // The first answer must be in before the selection changes, or the early read could pick up
    // "later" instead.
    QTRY_VERIFY_WITH_TIMEOUT(reader->HoldsFirstAnswer(), Patience);
    // Taking the selection cancels the first owner's source, and that owner then exits. "at start"
    // can therefore only come from what the reader already holds.
    const ScriptedOwner later("answer", "later", {"text/plain;charset=utf-8"});
    ASSERT_TRUE(later.Ready());
    std::optional<ClipboardText> text = ReadOnce(*reader);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->utf8, "at start");
    // The held answer serves one request only; this one must fetch the current selection.
    text = ReadOnce(*reader);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->utf8, "later");
}

// Owners whose text must count as unknown, never as empty or as half of it.
struct FaultCase {
    const char* name;
    const char* mode;
};

class FaultyOwnerTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultyOwnerTest, GivesUnknownTextAndReadsAgainAfterwards) {
    auto owner =
        std::make_unique<ScriptedOwner>(GetParam().mode, std::string(100000, 'x'),
                                        std::vector<std::string>{"text/plain;charset=utf-8"});
    ASSERT_TRUE(owner->Ready());
    // A stalled owner is waited for up to the overall limit, never given up on for silence.
    auto reader = DataControlClipboardReader::Make(DataControlClipboardReader::DefaultSilenceLimit,
                                                   DataControlClipboardReader::FirstRead::WhenAsked,
                                                   milliseconds(3000));
    ASSERT_NE(reader, nullptr);
    std::optional<ClipboardText> text = ReadOnce(*reader);
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->readable);
    EXPECT_EQ(text->utf8, "");

    owner.reset();
    const ScriptedOwner good("answer", "fine", {"text/plain;charset=utf-8"});
    ASSERT_TRUE(good.Ready());
    text = ReadOnce(*reader);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->readable);
    EXPECT_EQ(text->utf8, "fine");
}

INSTANTIATE_TEST_SUITE_P(Owners, FaultyOwnerTest,
                         // The dying owner's death is known to the compositor before its
                         // pipe closes: the only death a reader can tell from a finished text.
                         testing::Values(FaultCase{"Stalls", "stall"},
                                         FaultCase{"DiesMidTransfer", "die"}),
                         [](const testing::TestParamInfo<FaultCase>& param) {
                             return std::string(param.param.name);
                         });

// Owners that are hard on the reader but hold a text: it arrives whole.
struct HardOwnerCase {
    const char* name;
    const char* mode; // the scripted owner's
    const char* text;
};

class HardOwnerTest : public testing::TestWithParam<HardOwnerCase> {};

TEST_P(HardOwnerTest, GivesItsText) {
    const HardOwnerCase& hard = GetParam();
    const ScriptedOwner owner(hard.mode, hard.text, {"text/plain;charset=utf-8"});
    ASSERT_TRUE(owner.Ready());
    auto reader = DataControlClipboardReader::Make();
    ASSERT_NE(reader, nullptr);
    const std::optional<ClipboardText> text = ReadOnce(*reader);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->readable);
    EXPECT_EQ(text->utf8, hard.text);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, HardOwnerTest,
    // Past the 2 s after which an owner counts as slow, its text still arrives. Thousands of
    // offered types ahead of the text one: each is weighed as it comes and only the best text
    // type is kept. (sway takes each new type in time growing with those before it, and drops a
    // client that a burst of offers would overflow, so no owner offers millions there.)
    testing::Values(HardOwnerCase{"AnsweringAfterThreeSeconds", "slow", "не спеша"},
                    HardOwnerCase{"OfferingThousandsOfTypes", "crowd", "в толпе"}),
    [](const testing::TestParamInfo<HardOwnerCase>& param) {
        return std::string(param.param.name);
    });

TEST(DataControlReader, DestroyedWhileAReadIsPendingNeitherHangsNorAnswers) {
    const ScriptedOwner owner("stall", "never", {"text/plain;charset=utf-8"});
    ASSERT_TRUE(owner.Ready());
    bool answered = false;
    {
        auto reader = DataControlClipboardReader::Make(std::chrono::hours(1));
        ASSERT_NE(reader, nullptr);
        reader->ReadText([&answered](const ClipboardText&) { answered = true; });
        std::this_thread::sleep_for(milliseconds(200)); // lets the read reach the owner
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace quorvel

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (std::getenv("WAYLAND_DISPLAY") == nullptr) {
        std::fprintf(stderr, "run under tests/wayland/run_under_sway.sh\n");
        return RUN_ALL_TESTS(); // listing only
    }
    // Has to exist before the tests run, because they wait for answers by running Qt's event loop.
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
