// The data-control reader against the tests' own compositor: the ext_data_control_v1 path, and
// the choice between it and the wlr protocol where both are offered.
#include "platform/wayland/data_control_clipboard_reader.h"
#include "tests/support/temp_folder.h"
#include "tests/wayland/compositor/data_control_compositor.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

using std::chrono::milliseconds;
using test::Answer;
using test::DataControlCompositor;
using test::Managers;
using test::Protocol;
using test::Selection;

// A bound for a failing run, not a delay: the wait ends as soon as the answer is there. It has to
// stay well above the overall limits the cases set, 2000 ms at most, or a reader that gives up in
// time would look like one that never answers.
constexpr milliseconds Patience{20000}; // for anything waited for

// The compositor with its socket in a runtime folder of the test's own, which the reader's
// connection finds through the environment.
class OwnCompositor final {
public:
    // The order matters. The runtime folder must be in the environment before the compositor makes
    // its socket there, and the socket's name is known only afterwards. WAYLAND_SOCKET is removed
    // because libwayland's client prefers it to WAYLAND_DISPLAY. The variables belong to the whole
    // process and are not put back, so a reader must be made after the OwnCompositor it is meant
    // to reach.
    OwnCompositor(Managers managers, std::optional<Selection> selection,
                  std::optional<Selection> primary = std::nullopt) {
        ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
        ::unsetenv("WAYLAND_SOCKET");
        compositor_ = std::make_unique<DataControlCompositor>(managers, std::move(selection),
                                                              std::move(primary));
        ::setenv("WAYLAND_DISPLAY", compositor_->SocketName().c_str(), 1);
    }

    DataControlCompositor& operator*() { return *compositor_; }
    DataControlCompositor* operator->() { return compositor_.get(); }

private:
    // Declared before the compositor so that it is destroyed after it: the folder outlives the
    // socket inside.
    test::TempFolder runtime_;
    std::unique_ptr<DataControlCompositor> compositor_;
};

// An empty optional means that no answer came within Patience. A reader that gave up does answer,
// with `readable` false, which is why the tests assert the optional first and look at the text
// after.
std::optional<ClipboardText> ReadOnce(DataControlClipboardReader& reader) {
    std::optional<ClipboardText> answer;
    reader.ReadText([&answer](ClipboardText text) { answer = std::move(text); });
    // The answer comes through the event loop; waited for, not timed.
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        // processEvents returns at once when nothing is pending; the 50 ms only bound how long it
        // goes on handling events. The short sleep after it keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(milliseconds(5));
    }
    return answer;
}

const std::string Utf8 = "text/plain;charset=utf-8";

Selection Text(std::vector<std::string> mimes, std::string bytes, Answer answer = {}) {
    return Selection{std::move(mimes), std::move(bytes), answer};
}

// One owner's behaviour and what a single read must make of it.
struct ReadCase {
    const char* name;
    std::optional<Selection> selection;
    std::optional<Selection> primary;
    // How long the owner may pause between chunks. Passing it does not by itself end the read, as
    // StallsUntilTheOverallLimit and PausesPastTheSilenceLimit show.
    milliseconds silenceLimit;
    milliseconds overallLimit;
    // False means the text is unknown, which is not the same as empty: a clipboard with no
    // selection, or with only a picture, is readable and gives "".
    bool readable;
    // In UTF-8 whatever the owner sent, and empty when the read fails: half a text is not handed
    // over.
    std::string text;
    // Compared as a whole list, so a second request in the same read fails the case too. It is
    // empty where the offer holds no text type to ask for.
    std::vector<std::string> asked; // the MIME types the reader asked the owner for
};

class ExtReadTest : public testing::TestWithParam<ReadCase> {};

// Each case, then a good owner's text: no outcome leaves the reader unable to read again.
TEST_P(ExtReadTest, GivesTheOwnersTextOrUnknownAndReadsAgainAfterwards) {
    const ReadCase& c = GetParam();
    OwnCompositor compositor(Managers::Ext, c.selection, c.primary);
    auto reader = DataControlClipboardReader::Make(
        c.silenceLimit, DataControlClipboardReader::FirstRead::WhenAsked, c.overallLimit);
    ASSERT_NE(reader, nullptr);

    std::optional<ClipboardText> text = ReadOnce(*reader);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->readable, c.readable);
    EXPECT_EQ(text->utf8, c.text);
    // Looked at before the second read, which would add its own request to the list.
    EXPECT_EQ(compositor->MimesReceived(), c.asked);

    // Also takes the place of an owner that is still stalling or sending without end, so the next
    // read must not be held up by what the last one left behind.
    compositor->SetSelection(Text({Utf8}, "fine"));
    text = ReadOnce(*reader);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->readable);
    EXPECT_EQ(text->utf8, "fine");
    EXPECT_EQ(compositor->DevicesMade(Protocol::Wlr), 0);
}

// For the cases that are not about time.
const milliseconds Silence = DataControlClipboardReader::DefaultSilenceLimit;
const milliseconds Overall = DataControlClipboardReader::DefaultOverallLimit;

// The MIME cases set the preference: UTF-8 by name, UTF8_STRING, text/plain, then STRING or TEXT,
// whatever the order offered. The last two are Latin-1, so FC becomes C3 BC; text/plain is taken
// as UTF-8 unless its bytes are not valid. In PausesPastTheSilenceLimit the 16 bytes go out as two
// chunks 1500 ms apart, three times the silence limit, and still arrive. A descriptor closed after
// half the bytes looks like a finished text, so the two MidTransfer cases depend on the reader
// noticing that the selection changed; it does not go on to read the replacement.
INSTANTIATE_TEST_SUITE_P(
    Owners, ExtReadTest,
    testing::Values(
        ReadCase{"Utf8MimeFirst",
                 Text({"STRING", "text/plain", "UTF8_STRING", Utf8}, "текст"),
                 std::nullopt,
                 Silence,
                 Overall,
                 true,
                 "текст",
                 {Utf8}},
        ReadCase{"Utf8StringBeforePlain",
                 Text({"TEXT", "text/plain", "UTF8_STRING"}, "ü"),
                 std::nullopt,
                 Silence,
                 Overall,
                 true,
                 "ü",
                 {"UTF8_STRING"}},
        ReadCase{"PlainBeforeLatin1",
                 Text({"STRING", "text/plain"}, "ü"),
                 std::nullopt,
                 Silence,
                 Overall,
                 true,
                 "ü",
                 {"text/plain"}},
        ReadCase{"StringIsLatin1",
                 Text({"image/png", "STRING"}, "\xfc"),
                 std::nullopt,
                 Silence,
                 Overall,
                 true,
                 "\xc3\xbc",
                 {"STRING"}},
        ReadCase{"TextIsLatin1",
                 Text({"TEXT"}, "\xe9t\xe9"),
                 std::nullopt,
                 Silence,
                 Overall,
                 true,
                 "\xc3\xa9t\xc3\xa9",
                 {"TEXT"}},
        ReadCase{"PlainNotUtf8IsLatin1",
                 Text({"text/plain"}, "\xfc"),
                 std::nullopt,
                 Silence,
                 Overall,
                 true,
                 "\xc3\xbc",
                 {"text/plain"}},
        ReadCase{"NoTextTypeIsEmpty",
                 Text({"image/png"}, "\x89PNG"),
                 std::nullopt,
                 Silence,
                 Overall,
                 true,
                 "",
                 {}},
        ReadCase{"NoSelectionIsEmpty", std::nullopt, std::nullopt, Silence, Overall, true, "", {}},
        ReadCase{"ThePrimarySelectionIsNotRead",
                 std::nullopt,
                 Text({Utf8}, "primary"),
                 Silence,
                 Overall,
                 true,
                 "",
                 {}},
        // Twenty chunks 60 ms apart take longer than the silence limit, which counts between
        // chunks only.
        ReadCase{"SlowChunksWithinTheSilenceLimit",
                 Text({Utf8}, std::string(40, 's'), {Answer::Kind::Whole, milliseconds(60), 2}),
                 std::nullopt,
                 milliseconds(1000),
                 Overall,
                 true,
                 std::string(40, 's'),
                 {Utf8}},
        // A silent owner is slow, not dead: only the overall limit gives up on it.
        ReadCase{"StallsUntilTheOverallLimit",
                 Text({Utf8}, "never", {Answer::Kind::Never}),
                 std::nullopt,
                 milliseconds(500),
                 milliseconds(2000),
                 false,
                 "",
                 {Utf8}},
        ReadCase{"PausesPastTheSilenceLimit",
                 Text({Utf8}, "медленно", {Answer::Kind::Whole, milliseconds(1500), 8}),
                 std::nullopt,
                 milliseconds(500),
                 Overall,
                 true,
                 "медленно",
                 {Utf8}},
        ReadCase{"SendsPastTheOverallLimit",
                 Text({Utf8}, "", {Answer::Kind::Endless, milliseconds(50), 16}),
                 std::nullopt,
                 milliseconds(1000),
                 milliseconds(1500),
                 false,
                 "",
                 {Utf8}},
        ReadCase{"GoesAwayMidTransfer",
                 Text({Utf8}, std::string(100000, 'x'), {Answer::Kind::HalfThenGone}),
                 std::nullopt,
                 Silence,
                 Overall,
                 false,
                 "",
                 {Utf8}},
        ReadCase{"IsReplacedMidTransfer",
                 Text({Utf8}, std::string(100000, 'x'), {Answer::Kind::HalfThenReplaced}),
                 std::nullopt,
                 Silence,
                 Overall,
                 false,
                 "",
                 {Utf8}},
        ReadCase{"SendsPastTheSizeCap",
                 Text({Utf8}, "", {Answer::Kind::Endless}),
                 std::nullopt,
                 Silence,
                 Overall,
                 false,
                 "",
                 {Utf8}}),
    [](const testing::TestParamInfo<ReadCase>& param) { return std::string(param.param.name); });

// A copy elsewhere that crosses the end of a read reaches the read's device after the reader let
// it go; the next read still gives the text.
TEST(ExtReader, ReadsTheNextTextWhenTheLastReadsDeviceWasOfferedOneOnItsWay) {
    OwnCompositor compositor(Managers::Ext, std::nullopt);
    auto reader = DataControlClipboardReader::Make();
    ASSERT_NE(reader, nullptr);
    // Set up before the read, since it is the end of that read that destroys the device and sets
    // off the new selection.
    compositor->SetSelectionAsTheNextDeviceGoes(Text({Utf8}, "crossed"));
    std::optional<ClipboardText> text = ReadOnce(*reader);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->readable);
    // Still the answer from before the copy: the reader found no selection, and the late offer
    // must not change that.
    EXPECT_EQ(text->utf8, "");

    // The second read has to work although an offer went to a device the reader had already let
    // go.
    compositor->SetSelection(Text({Utf8}, "fine"));
    text = ReadOnce(*reader);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->readable);
    EXPECT_EQ(text->utf8, "fine");
}

struct ProtocolCase {
    const char* name;
    Managers managers;
    Protocol taken;
};

class ProtocolChoiceTest : public testing::TestWithParam<ProtocolCase> {};

// The preference is seen from the compositor's side, by which protocol a device was made with,
// since the text is the same either way.
TEST_P(ProtocolChoiceTest, ReadsThroughWlrWhereOfferedAndExtOtherwise) {
    const ProtocolCase& c = GetParam();
    OwnCompositor compositor(c.managers, Text({Utf8}, "chosen"));
    auto reader = DataControlClipboardReader::Make();
    ASSERT_NE(reader, nullptr);
    const std::optional<ClipboardText> text = ReadOnce(*reader);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->readable);
    EXPECT_EQ(text->utf8, "chosen");
    const Protocol other = c.taken == Protocol::Ext ? Protocol::Wlr : Protocol::Ext;
    // One read makes exactly one device, and the other protocol gets none, not even one that is
    // made and dropped.
    EXPECT_EQ(compositor->DevicesMade(c.taken), 1);
    EXPECT_EQ(compositor->DevicesMade(other), 0);
}

// Both managers are offered in either order, so a reader that simply took the first one listed
// would fail ExtListedFirst.
INSTANTIATE_TEST_SUITE_P(
    Offers, ProtocolChoiceTest,
    testing::Values(ProtocolCase{"ExtAlone", Managers::Ext, Protocol::Ext},
                    ProtocolCase{"ExtListedFirst", Managers::ExtThenWlr, Protocol::Wlr},
                    ProtocolCase{"WlrListedFirst", Managers::WlrThenExt, Protocol::Wlr}),
    [](const testing::TestParamInfo<ProtocolCase>& param) {
        return std::string(param.param.name);
    });

} // namespace
} // namespace quorvel
