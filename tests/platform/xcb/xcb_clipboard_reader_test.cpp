/*
 * Drives XcbClipboardReader against a helper process that owns the clipboard and behaves as its
 * --mode asks: it answers, stalls, refuses, sends by INCR or dies part way. A typical case writes
 * the owner's bytes to a file, starts the owner, makes a reader and calls ReadText. The answer
 * comes through a callback, so the case runs the Qt event loop until Answers has collected it. The
 * rule checked throughout is that a text arrives whole and readable, or is unreadable with an
 * empty string; a clipboard without text is readable and empty.
 */
#include "platform/xcb/xcb_clipboard_reader.h"
#include "tests/support/case_name.h"

#include "tests/support/clipboard_owner_process.h"
#include "tests/support/temp_folder.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace quorvel {
namespace {

// Generous: the guard only stops a hung test, it measures nothing.
constexpr int AnswerGuardMs = 60000;

// Collects the reader's answers and notes any that arrived off the UI thread.
struct Answers {
    // In order of arrival, which the cases with several requests or readers rely on when they
    // index it.
    std::vector<ClipboardText> texts;
    bool offUiThread = false;

    // The returned callable holds this object's address, so the Answers must stay in place for as
    // long as a reader may still call it.
    std::function<void(ClipboardText)> Collector() {
        return [this](ClipboardText text) {
            // Once set, the flag stays set: a later answer on the right thread cannot hide an
            // earlier one on the wrong thread.
            offUiThread =
                offUiThread || QThread::currentThread() != QCoreApplication::instance()->thread();
            texts.push_back(std::move(text));
        };
    }
    // Handles events while it waits, which lets queued answers through. It returns false when the
    // guard runs out, so callers assert on it before they index texts.
    bool WaitFor(std::size_t count) {
        return QTest::qWaitFor([&] { return texts.size() >= count; }, AnswerGuardMs);
    }
};

// The path is the same for every call with one folder, so a case with two owners ends the first
// before it writes the bytes of the second.
std::string WriteOwnerBytes(const test::TempFolder& folder, const std::string& bytes) {
    const std::string path = folder.path() + "/owner-bytes";
    test::WriteFileBytes(path, bytes);
    return path;
}

// Many megabytes of mixed Cyrillic, emoji, control characters and ASCII.
std::string LargeText(std::size_t atLeast) {
    // Only whole lines are added, so no character is cut and the result may run past atLeast by
    // less than one line; the reserve allows for that.
    const std::string line = "Строка \xF0\x9F\x94\xA5 line\t\x01\x1B\r\n";
    std::string text;
    text.reserve(atLeast + line.size());
    while (text.size() < atLeast) {
        text += line;
    }
    return text;
}

// Where two long texts part, for a readable failure instead of megabytes of output.
std::string Difference(const std::string& got, const std::string& expected) {
    // If one text is the beginning of the other, this stops at the shorter one's size, and the two
    // sizes tell them apart.
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) {
        ++at;
    }
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(expected.size()) +
           ", first difference at byte " + std::to_string(at);
}

struct OwnerCase {
    std::string name;
    // Without --bytes-file, which the test adds once its temporary folder exists.
    std::vector<std::string> ownerArguments;
    // What the owner holds, in the encoding its mode offers; this need not be UTF-8.
    std::string ownerBytes;
    bool readable = true;
    // Always UTF-8, and empty in the rows that are not readable: part of a text must not be handed
    // over.
    std::string expected;
    // Short for an owner that never answers: only this limit ends the read.
    std::chrono::milliseconds overallLimit = XcbClipboardReader::DefaultOverallLimit;
};

void PrintTo(const OwnerCase& ownerCase, std::ostream* out) {
    *out << ownerCase.name;
}

class OwnerCaseTest : public testing::TestWithParam<OwnerCase> {};

TEST_P(OwnerCaseTest, GivesTheOwnersTextByteForByte) {
    const OwnerCase& ownerCase = GetParam();
    const test::TempFolder folder;
    // A copy, since the parameter is const and shared, and the file's path is known only now.
    std::vector<std::string> arguments = ownerCase.ownerArguments;
    arguments.push_back("--bytes-file=" + WriteOwnerBytes(folder, ownerCase.ownerBytes));
    const test::ClipboardOwnerProcess owner(arguments);

    // WhenAsked leaves the reading to the ReadText call below, and the row's overall limit bounds
    // it.
    XcbClipboardReader reader(XcbClipboardReader::DefaultSilenceLimit,
                              XcbClipboardReader::FirstRead::WhenAsked, ownerCase.overallLimit);
    Answers answers;
    reader.ReadText(answers.Collector());
    ASSERT_TRUE(answers.WaitFor(1));
    EXPECT_EQ(answers.texts[0].readable, ownerCase.readable);
    EXPECT_EQ(answers.texts[0].utf8, ownerCase.expected);
    EXPECT_FALSE(answers.offUiThread);
}

using namespace std::string_literals;
// The s suffix keeps the whole literal; made from a plain char pointer, the string would end after
// "nul".
const std::string ControlCharacters = "nul\0tab\tcr\rlf\nesc\x1B del\x7F end"s;

// One byte ahead of two-byte characters: every chunk of the owner's (an even number of bytes)
// ends inside a character.
std::string SplitCharacters() {
    // The sizes run 1, 3, 5 and so on, so the loop stops at 204801 bytes, one past the 200 KiB it
    // asks for.
    std::string text = "x";
    while (text.size() < 200 * 1024) {
        text += "Ж";
    }
    return text;
}

// Latin-1 bytes beyond one chunk, so they arrive by INCR as STRING chunks.
std::string Latin1Bytes() {
    // Cycles through 0x20 to 0xFF, 224 values, then starts again. Every byte from 0x80 up must
    // become two bytes of UTF-8, so chunks grow as they are decoded.
    std::string bytes;
    for (int i = 0; bytes.size() < 150 * 1024; ++i) {
        bytes += static_cast<char>(0x20 + i % 0xE0);
    }
    return bytes;
}

// Latin-1 codes equal the first 256 code points, so two bytes are enough. For 0xE9 the top two
// bits give 0xC0 | 3 = 0xC3 and the low six give 0x80 | 0x29 = 0xA9.
std::string Latin1AsUtf8(const std::string& latin1) {
    std::string utf8;
    for (const char c : latin1) {
        // Unsigned first: where char is signed, 0xE9 would be negative, pass the test below and be
        // copied as it is.
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | code >> 6);
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

// Cyrillic and Latin-1 past one chunk, so its compound text arrives by INCR.
std::string CompoundLarge() {
    std::string text;
    while (text.size() < 200 * 1024) {
        text += "Съешь же ещё этих мягких французских булок - d\u00e9j\u00e0 vu \u00a9\n";
    }
    return text;
}

// Silence and failure are kept apart here. An owner that takes 3 s is still read, since passing
// the silence limit does not by itself end a read, while one that never answers ends at its 3 s
// overall limit. DiesMidIncr has sent three chunks, yet nothing of them may show. NoTextTarget is
// readable and empty, because that owner did answer and has no text to give.
INSTANTIATE_TEST_SUITE_P(
    Owners, OwnerCaseTest,
    testing::Values(
        OwnerCase{"Ascii", {"--mode=text"}, "Hello, clipboard", true, "Hello, clipboard"},
        OwnerCase{"Cyrillic", {"--mode=text"}, "Привет, мир! Ёлка", true, "Привет, мир! Ёлка"},
        OwnerCase{"Emoji",
                  {"--mode=text"},
                  "\xF0\x9F\x99\x82 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD "
                  "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
                  true,
                  "\xF0\x9F\x99\x82 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD "
                  "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"},
        OwnerCase{"ControlCharacters", {"--mode=text"}, ControlCharacters, true, ControlCharacters},
        OwnerCase{"EmptyText", {"--mode=text"}, "", true, ""},
        OwnerCase{"SlowOwner", {"--mode=slow", "--delay-ms=700"}, "Медленно", true, "Медленно"},
        // Past the 2 s after which an owner counts as slow: over ssh -X, or being swapped in.
        OwnerCase{"OwnerSlowerThanTheSilenceLimit",
                  {"--mode=slow", "--delay-ms=3000"},
                  "Через ssh -X",
                  true,
                  "Через ssh -X"},
        OwnerCase{"SmallTextByIncr", {"--mode=incr"}, "Кусок", true, "Кусок"},
        OwnerCase{"OnlyLatin1",
                  {"--mode=latin1"},
                  "caf\xE9 na\xEFve \xA9",
                  true,
                  "caf\xC3\xA9 na\xC3\xAFve \xC2\xA9"},
        OwnerCase{"CharactersSplitBetweenIncrChunks",
                  {"--mode=incr"},
                  SplitCharacters(),
                  true,
                  SplitCharacters()},
        OwnerCase{
            "Latin1ByIncr", {"--mode=latin1"}, Latin1Bytes(), true, Latin1AsUtf8(Latin1Bytes())},
        OwnerCase{"NoTextTarget", {"--mode=notext"}, "\x89PNG", true, ""},
        OwnerCase{"NeverAnswers",
                  {"--mode=silent"},
                  "unseen",
                  false,
                  "",
                  std::chrono::milliseconds(3000)},
        OwnerCase{"DiesMidIncr",
                  {"--mode=die-incr", "--chunks-before-death=3"},
                  LargeText(1 << 20),
                  false,
                  ""}),
    [](const testing::TestParamInfo<OwnerCase>& test_info) { return test_info.param.name; });

// Cyrillic and Latin-1 together: STRING, which is Latin-1, cannot carry this text, and compound
// text has to change charsets within it.
const std::string CyrillicAndLatin1 = "Привет, мир! Ёлка - caf\u00e9 na\u00efve \u00a9 \u00bd";

// Owners that offer their text under another target than UTF8_STRING, or hold it in a way that
// cannot be read: the text must come whole, or be unknown, never empty.
INSTANTIATE_TEST_SUITE_P(
    Targets, OwnerCaseTest,
    testing::Values(
        OwnerCase{"MimeOnly",
                  {"--mode=mime"},
                  "Привет \xF0\x9F\x99\x82",
                  true,
                  "Привет \xF0\x9F\x99\x82"},
        OwnerCase{"MimeOnlyUpperCaseCharset", {"--mode=mime-upper"}, "Ёлка 🎄", true, "Ёлка 🎄"},
        OwnerCase{
            "MimeOnlyByIncr", {"--mode=mime"}, LargeText(300 * 1024), true, LargeText(300 * 1024)},
        OwnerCase{"PlainMimeInUtf8", {"--mode=plain-mime"}, "Привет", true, "Привет"},
        OwnerCase{"PlainMimeInLatin1", {"--mode=plain-mime"}, "caf\xE9", true, "caf\xC3\xA9"},
        OwnerCase{"TextTargetAsCompoundText",
                  {"--mode=text-target"},
                  CyrillicAndLatin1,
                  true,
                  CyrillicAndLatin1},
        OwnerCase{"TextTargetAsString",
                  {"--mode=text-target"},
                  "caf\u00e9 \u00a9",
                  true,
                  "caf\u00e9 \u00a9"},
        OwnerCase{
            "CompoundTextOnly", {"--mode=compound"}, CyrillicAndLatin1, true, CyrillicAndLatin1},
        OwnerCase{
            "CompoundTextByIncr", {"--mode=compound"}, CompoundLarge(), true, CompoundLarge()},
        OwnerCase{"NoTargetsListStillGivesUtf8",
                  {"--mode=no-targets"},
                  "Старый владелец",
                  true,
                  "Старый владелец"},
        OwnerCase{"ListedTextAnsweredInFormat32", {"--mode=wrong-format"}, "Привет!!", false, ""},
        OwnerCase{"ListedTextAnsweredAsImage", {"--mode=wrong-type"}, "Привет", false, ""},
        OwnerCase{"ListedTextRefused", {"--mode=refuse-listed"}, "Привет", false, ""},
        OwnerCase{"IncrEndsBelowItsAnnouncedSize",
                  {"--mode=incr-short"},
                  LargeText(300 * 1024),
                  false,
                  ""}),
    [](const testing::TestParamInfo<OwnerCase>& test_info) { return test_info.param.name; });

// No owner process is started, so nobody holds the clipboard: that is a known, empty text and not
// a failed read.
TEST(XcbClipboardReader, NoOwnerGivesReadableEmptyText) {
    XcbClipboardReader reader;
    Answers answers;
    reader.ReadText(answers.Collector());
    ASSERT_TRUE(answers.WaitFor(1));
    EXPECT_TRUE(answers.texts[0].readable);
    EXPECT_EQ(answers.texts[0].utf8, "");
}

TEST(XcbClipboardReader, TakesTwentyMegabytesByIncrExactly) {
    const test::TempFolder folder;
    const std::string text = LargeText(20 * 1024 * 1024);
    const test::ClipboardOwnerProcess owner(
        {"--mode=incr", "--bytes-file=" + WriteOwnerBytes(folder, text)});

    XcbClipboardReader reader;
    Answers answers;
    reader.ReadText(answers.Collector());
    ASSERT_TRUE(answers.WaitFor(1));
    EXPECT_TRUE(answers.texts[0].readable);
    // EXPECT_TRUE on the comparison, because EXPECT_EQ would print both texts, some 20 MB each.
    EXPECT_TRUE(answers.texts[0].utf8 == text) << Difference(answers.texts[0].utf8, text);
}

TEST(XcbClipboardReader, AnswersEveryRequestMadeWhileOneIsPending) {
    const test::TempFolder folder;
    const test::ClipboardOwnerProcess owner(
        {"--mode=slow", "--delay-ms=500", "--bytes-file=" + WriteOwnerBytes(folder, "Вставка")});

    XcbClipboardReader reader;
    Answers answers;
    // All three requests are made within the owner's 500 ms delay, before the first can be
    // answered. Each must get an answer of its own, so the wait is for three.
    reader.ReadText(answers.Collector());
    reader.ReadText(answers.Collector());
    reader.ReadText(answers.Collector());
    ASSERT_TRUE(answers.WaitFor(3));
    for (const ClipboardText& text : answers.texts) {
        EXPECT_TRUE(text.readable);
        EXPECT_EQ(text.utf8, "Вставка");
    }
    EXPECT_FALSE(answers.offUiThread);
}

TEST(XcbClipboardReader, ReadsAgainAfterGivingUpOnAnOwner) {
    const test::TempFolder folder;
    // One reader serves both halves of the case; its one-second limit is what ends the first read.
    XcbClipboardReader reader(XcbClipboardReader::DefaultSilenceLimit,
                              XcbClipboardReader::FirstRead::WhenAsked, std::chrono::seconds(1));
    Answers answers;
    {
        // The scope ends the silent owner before the next one starts, leaving the clipboard to the
        // talking one.
        const test::ClipboardOwnerProcess silent(
            {"--mode=silent", "--bytes-file=" + WriteOwnerBytes(folder, "")});
        reader.ReadText(answers.Collector());
        ASSERT_TRUE(answers.WaitFor(1));
    }
    const test::ClipboardOwnerProcess talking(
        {"--mode=text", "--bytes-file=" + WriteOwnerBytes(folder, "Снова")});
    reader.ReadText(answers.Collector());
    ASSERT_TRUE(answers.WaitFor(2));
    // Still checked after the second read: the late success must not alter the answer already
    // given for the first.
    EXPECT_FALSE(answers.texts[0].readable);
    EXPECT_TRUE(answers.texts[1].readable);
    EXPECT_EQ(answers.texts[1].utf8, "Снова");
}

TEST(XcbClipboardReader, DestroyedWhileAReadIsPendingNeitherHangsNorAnswers) {
    const test::TempFolder folder;
    const test::ClipboardOwnerProcess owner(
        {"--mode=silent", "--bytes-file=" + WriteOwnerBytes(folder, "")});
    // Declared outside the reader's scope so that an answer arriving after the reader is gone
    // would still be recorded and fail the case.
    Answers answers;
    {
        // With an hour of allowed silence the owner does not count as slow here; the destructor
        // itself has to break off the wait.
        XcbClipboardReader reader(std::chrono::hours(1));
        reader.ReadText(answers.Collector());
        // Let the worker reach its wait on the owner before the reader goes.
        QTest::qWait(100);
    }
    // Runs whatever the reader may have queued for this thread before it went; none of it may be
    // an answer.
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.texts.empty());
}

TEST(XcbClipboardReader, MayBeDestroyedByItsOwnAnswer) {
    const test::TempFolder folder;
    const test::ClipboardOwnerProcess owner(
        {"--mode=text", "--bytes-file=" + WriteOwnerBytes(folder, "раз")});
    auto reader = std::make_unique<XcbClipboardReader>();
    Answers answers;
    // A separate copy that both requests can use; the reader is destroyed inside the first
    // callback, so nothing that callback needs may live in the reader.
    auto collect = answers.Collector();
    // The first answer destroys the reader; the second request is then never answered.
    reader->ReadText([&](ClipboardText text) {
        collect(std::move(text));
        // Destroys the reader while its own callback is still running, so the reader must not
        // touch its members once a callback returns.
        reader.reset();
    });
    reader->ReadText(collect);
    ASSERT_TRUE(answers.WaitFor(1));
    // Gives a second answer time to turn up, so that the count of one means something.
    QTest::qWait(50);
    EXPECT_EQ(answers.texts.size(), 1U);
    EXPECT_EQ(reader, nullptr);
}

TEST(XcbClipboardReader, ReadingAtOnceGivesTheFirstRequestTheClipboardOfItsMaking) {
    const test::TempFolder folder;
    // Held by pointer so that this owner can be ended in the middle of the case.
    auto before = std::make_unique<test::ClipboardOwnerProcess>(
        std::vector<std::string>{"--mode=text", "--bytes-file=" + WriteOwnerBytes(folder, "Было")});
    XcbClipboardReader reader(XcbClipboardReader::DefaultSilenceLimit,
                              XcbClipboardReader::FirstRead::AtOnce);
    // The first owner may go only once its text is held; ended earlier, it could leave the reader
    // with nothing to keep.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.HoldsFirstAnswer(); }, AnswerGuardMs));
    before.reset();
    const test::ClipboardOwnerProcess after(
        {"--mode=text", "--bytes-file=" + WriteOwnerBytes(folder, "Стало")});

    Answers answers;
    reader.ReadText(answers.Collector());
    reader.ReadText(answers.Collector());
    ASSERT_TRUE(answers.WaitFor(2));
    // The held text goes to the first request even though the clipboard has changed since; the
    // second request reads afresh and gets the new owner's text.
    EXPECT_EQ(answers.texts[0].utf8, "Было");
    EXPECT_EQ(answers.texts[1].utf8, "Стало");
    // The held answer is given out once and is not kept for later requests.
    EXPECT_FALSE(reader.HoldsFirstAnswer());
    EXPECT_FALSE(answers.offUiThread);
}

TEST(XcbClipboardReader, ReadingAtOnceAnswersARequestMadeBeforeTheAnswerCame) {
    const test::TempFolder folder;
    // The 300 ms delay keeps the read begun by the constructor unfinished while both requests are
    // made, so the first has to wait for it instead of finding an answer held.
    const test::ClipboardOwnerProcess owner(
        {"--mode=slow", "--delay-ms=300", "--bytes-file=" + WriteOwnerBytes(folder, "Рано")});
    XcbClipboardReader reader(XcbClipboardReader::DefaultSilenceLimit,
                              XcbClipboardReader::FirstRead::AtOnce);
    Answers answers;
    reader.ReadText(answers.Collector());
    reader.ReadText(answers.Collector());
    ASSERT_TRUE(answers.WaitFor(2));
    for (const ClipboardText& text : answers.texts) {
        EXPECT_TRUE(text.readable);
        EXPECT_EQ(text.utf8, "Рано");
    }
    EXPECT_FALSE(answers.offUiThread);
}

TEST(XcbClipboardReader, MayBeDestroyedByTheAnswerItReadAtOnce) {
    auto reader = std::make_unique<XcbClipboardReader>(XcbClipboardReader::DefaultSilenceLimit,
                                                       XcbClipboardReader::FirstRead::AtOnce);
    // Makes sure the answer is already held, so the request below is served from it and the reader
    // is destroyed on that path too. No owner runs, so the text is a readable empty one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->HoldsFirstAnswer(); }, AnswerGuardMs));
    Answers answers;
    auto collect = answers.Collector();
    reader->ReadText([&](ClipboardText text) {
        collect(std::move(text));
        reader.reset();
    });
    ASSERT_TRUE(answers.WaitFor(1));
    EXPECT_EQ(reader, nullptr);
    EXPECT_TRUE(answers.texts[0].readable);
}

// Linux gives ru_maxrss in KiB, hence the division by 1024. It is the highest use since the
// process began and never falls, so a caller sees the peak of everything run so far.
double PeakRssMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

TEST(XcbClipboardReader, GivesUpOnAnIncrTransferThatNeverEndsAtTheSizeLimit) {
    const test::TempFolder folder;
    // Chunks of 1 MiB bring the transfer to the size limit in fewer round trips.
    const test::ClipboardOwnerProcess owner({"--mode=endless", "--chunk-bytes=1048576",
                                             "--bytes-file=" + WriteOwnerBytes(folder, "x")});
    XcbClipboardReader reader;
    Answers answers;
    reader.ReadText(answers.Collector());
    // The limit is reached at the owner's pace, not the clock's: a long guard.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.texts.empty(); }, 110000));
    EXPECT_FALSE(answers.texts[0].readable);
    EXPECT_EQ(answers.texts[0].utf8, "");
    // The peak is for the whole test process, so this bounds what the reader may pile up before it
    // gives up.
    EXPECT_LT(PeakRssMiB(), 1536.0);
}

TEST(XcbClipboardReader, GivesUpOnAReadThatOutlastsTheOverallLimit) {
    const test::TempFolder folder;
    // Twenty chunks, one each 1.5 s: never silent for the 2 s limit, done only after 30 s.
    const test::ClipboardOwnerProcess owner(
        {"--mode=drip", "--delay-ms=1500", "--chunk-bytes=1024",
         "--bytes-file=" + WriteOwnerBytes(folder, LargeText(20 * 1024))});
    // The owner's gaps of 1.5 s stay under the silence limit, so only this limit of 4 s can end
    // the read. A few chunks have arrived by then, and they must be dropped.
    XcbClipboardReader reader(XcbClipboardReader::DefaultSilenceLimit,
                              XcbClipboardReader::FirstRead::WhenAsked, std::chrono::seconds(4));
    Answers answers;
    reader.ReadText(answers.Collector());
    ASSERT_TRUE(answers.WaitFor(1));
    EXPECT_FALSE(answers.texts[0].readable);
    EXPECT_EQ(answers.texts[0].utf8, "");
}

TEST(XcbClipboardReader, AnOwnersTransferForAnEarlierReaderDoesNotPassForTheText) {
    const test::TempFolder folder;
    const std::string text = LargeText(1024 * 1024);
    const test::ClipboardOwnerProcess owner({"--mode=replay", "--chunks-before-death=4",
                                             "--bytes-file=" + WriteOwnerBytes(folder, text)});
    // Shared by both readers: index 0 is the earlier one's answer and index 1 the later one's.
    Answers answers;
    {
        // Given up on in the middle: the owner keeps that transfer's state.
        XcbClipboardReader earlier(XcbClipboardReader::DefaultSilenceLimit,
                                   XcbClipboardReader::FirstRead::WhenAsked,
                                   std::chrono::seconds(2));
        earlier.ReadText(answers.Collector());
        ASSERT_TRUE(answers.WaitFor(1));
    }
    XcbClipboardReader later;
    later.ReadText(answers.Collector());
    ASSERT_TRUE(answers.WaitFor(2));
    EXPECT_FALSE(answers.texts[0].readable);
    EXPECT_TRUE(answers.texts[1].readable);
    // Equality over the whole text shows that no chunk of the abandoned transfer was mixed in and
    // none was skipped.
    EXPECT_TRUE(answers.texts[1].utf8 == text) << Difference(answers.texts[1].utf8, text);
}

// An owner that lists millions of targets: the reader looks at the first few thousand, and
// still finds a text target listed past them by asking for it.
class ManyTargetsTest : public testing::TestWithParam<const char*> {};

TEST_P(ManyTargetsTest, ReadsTheTextInBoundedMemory) {
    const test::TempFolder folder;
    const test::ClipboardOwnerProcess owner(
        {std::string("--mode=") + GetParam(), "--bytes-file=" + WriteOwnerBytes(folder, "Цель")});
    // Taken before the reader exists, so that the difference below counts only growth past the
    // highest use so far.
    const double before = PeakRssMiB();
    XcbClipboardReader reader;
    Answers answers;
    reader.ReadText(answers.Collector());
    ASSERT_TRUE(answers.WaitFor(1));
    EXPECT_TRUE(answers.texts[0].readable);
    EXPECT_EQ(answers.texts[0].utf8, "Цель");
    // Three million targets are 12 MB on the wire; holding them, their names and the errors
    // for the unknown ones took hundreds.
    EXPECT_LT(PeakRssMiB() - before, 64.0);
}

// The mode names contain hyphens, which gtest does not allow in a test name, so each is mapped to
// a word saying where the text target is listed.
INSTANTIATE_TEST_SUITE_P(Owners, ManyTargetsTest,
                         testing::Values("many-targets-first", "many-targets"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param) == "many-targets"
                                        ? std::string("TextListedLast")
                                        : std::string("TextListedFirst");
                         });

class EndlessOwnerTest : public testing::TestWithParam<std::vector<std::string>> {};

// However the owner behaves, the reader's end does not wait for it.
TEST_P(EndlessOwnerTest, DestroyingTheReaderMidReadNeitherHangsNorAnswers) {
    const test::TempFolder folder;
    std::vector<std::string> arguments = GetParam();
    arguments.push_back("--bytes-file=" + WriteOwnerBytes(folder, LargeText(64 * 1024)));
    const test::ClipboardOwnerProcess owner(arguments);
    Answers answers;
    {
        // Both limits are an hour, so neither can end the read within the case; only the reader's
        // destruction can.
        XcbClipboardReader reader(std::chrono::hours(1), XcbClipboardReader::FirstRead::WhenAsked,
                                  std::chrono::hours(1));
        reader.ReadText(answers.Collector());
        // Let the transfer get going before the reader goes.
        QTest::qWait(300);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.texts.empty());
}

// The rows are told apart by their number of arguments, one for Endless and three for Drip.
// Another row needs a new rule here, since gtest requires the names to differ.
INSTANTIATE_TEST_SUITE_P(Owners, EndlessOwnerTest,
                         testing::Values(std::vector<std::string>{"--mode=endless"},
                                         std::vector<std::string>{"--mode=drip", "--delay-ms=1500",
                                                                  "--chunk-bytes=1024"}),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param.size() == 1 ? "Endless" : "Drip");
                         });

// An owner that refuses every conversion holds no text, under Xwayland too: mutter's bridge
// does so while the Wayland clipboard is empty, and a refusal taken for an unknown text made
// every save beep there. (The window reads again at its first focus where the bridge refuses a
// window without it.)
struct RefusalCase {
    const char* name;
    // Null and "" are different cases: the first removes the variable, the second sets it to an
    // empty value.
    const char* waylandDisplay; // nothing: unset
    bool readable;
};

class RefusingOwnerTest : public testing::TestWithParam<RefusalCase> {
protected:
    // Runs even when an ASSERT ends the test early, so the variable never reaches the cases that
    // follow.
    void TearDown() override { unsetenv("WAYLAND_DISPLAY"); }
};

TEST_P(RefusingOwnerTest, RefusalOfEverythingIsNoText) {
    const RefusalCase& refusal = GetParam();
    // The environment is settled before the reader is made, so the reader finds it in place from
    // the start.
    if (refusal.waylandDisplay != nullptr) {
        setenv("WAYLAND_DISPLAY", refusal.waylandDisplay, 1);
    } else {
        unsetenv("WAYLAND_DISPLAY");
    }
    const test::TempFolder folder;
    const test::ClipboardOwnerProcess owner(
        {"--mode=refuse-all", "--bytes-file=" + WriteOwnerBytes(folder, "Привет")});
    XcbClipboardReader reader;
    Answers answers;
    reader.ReadText(answers.Collector());
    ASSERT_TRUE(answers.WaitFor(1));
    EXPECT_EQ(answers.texts[0].readable, refusal.readable);
    EXPECT_EQ(answers.texts[0].utf8, "");
}

// All three rows expect a readable answer: the refusal means no text whatever the session looks
// like.
INSTANTIATE_TEST_SUITE_P(Sessions, RefusingOwnerTest,
                         testing::Values(RefusalCase{"X11", nullptr, true},
                                         RefusalCase{"EmptyWaylandDisplay", "", true},
                                         RefusalCase{"Xwayland", "wayland-1", true}),
                         [](const testing::TestParamInfo<RefusalCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace quorvel
