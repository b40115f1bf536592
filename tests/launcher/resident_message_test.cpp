/*
 * Checks the byte formats that launcher and resident exchange, and the socket path on which they
 * meet, without a socket or a second process. Messages and reports are written by the program's
 * own encoders and read back by its parsers, then cut short or altered byte by byte. The parsers
 * must tell a text that is only incomplete from one that can no longer become valid, since a
 * reader waits on the first and gives up on the second.
 */
#include "platform/posix/resident_protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::resident {
namespace {

// Writes into a buffer of the largest size and cuts it to the length the encoder gives. A refusal
// gives 0 and so an empty text.
std::string Encode(const Activation& activation) {
    std::string buffer(MaxMessageBytes, '\0');
    buffer.resize(EncodeActivation(activation, buffer.data(), buffer.size()));
    return buffer;
}

const Activation Typical{
    "https://example.org/page?q=1 два", "/home/u", ":0", "tok", "id_TIME1", "primary"};

TEST(ResidentMessage, ReadsBackWhatWasWrittenAndNeedsMoreForEachShortPrefix) {
    const std::string message = Encode(Typical);
    ASSERT_FALSE(message.empty());
    const ParseResult whole = ParseActivation(message);
    ASSERT_EQ(whole.state, ParseState::Complete);
    EXPECT_EQ(whole.length, message.size());
    EXPECT_EQ(whole.activation.sourceText, Typical.sourceText);
    EXPECT_EQ(whole.activation.workingFolder, Typical.workingFolder);
    EXPECT_EQ(whole.activation.display, Typical.display);
    EXPECT_EQ(whole.activation.activationToken, Typical.activationToken);
    EXPECT_EQ(whole.activation.startupId, Typical.startupId);
    EXPECT_EQ(whole.activation.selection, Typical.selection);
    // A socket may deliver a message in pieces cut anywhere, so each prefix, the empty one too,
    // has to ask for more and not be refused.
    for (std::size_t length = 0; length < message.size(); ++length) {
        EXPECT_EQ(ParseActivation(std::string_view(message).substr(0, length)).state,
                  ParseState::NeedMore)
            << length;
    }
}

TEST(ResidentMessage, AnEmptySourceAndNoTokensAreAMessage) {
    // Only the folder and the display are filled in; the other four fields may be empty.
    const ParseResult parsed = ParseActivation(Encode({"", "/", "wayland-0", "", "", ""}));
    ASSERT_EQ(parsed.state, ParseState::Complete);
    EXPECT_EQ(parsed.activation.sourceText, "");
}

TEST(ResidentMessage, ASourceOverTheLimitIsNotWritten) {
    // The source alone takes up the whole limit, which leaves no room for the header and the other
    // fields.
    const std::string huge(MaxMessageBytes, 'x');
    char buffer[MaxMessageBytes];
    EXPECT_EQ(EncodeActivation({huge, "/", ":0", "", "", ""}, buffer, sizeof buffer), 0U);
}

struct RefusedCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

// Works on a copy, so Good stays whole for the other cases; `at` must lie inside the text.
std::string WithByte(std::string bytes, std::size_t at, char value) {
    bytes[at] = value;
    return bytes;
}

class RefusedMessage : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedMessage, IsRefused) {
    EXPECT_EQ(ParseActivation(GetParam().bytes).state, ParseState::Refused);
}

// Stands after Typical because globals of one file are built in their order.
const std::string Good = Encode(Typical);

// The altered bytes are the version digit at 3, the body's length from 4 and the first field's
// length from 8. A 0x7f there asks for 127 bytes or more, while Typical's six texts come to 62.
// The last three cases rely on the encoder writing bad values: an empty text would parse as
// NeedMore and fail them, so it is the reader that is tested.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedMessage,
    ::testing::Values(RefusedCase{"WrongMagic", WithByte(Good, 0, 'X')},
                      RefusedCase{"WrongMagicEvenShort", "QRX"},
                      RefusedCase{"EarlierVersion", WithByte(Good, 3, '1')},
                      RefusedCase{"BodyOverTheLimit", std::string("QRV2\xff\xff\xff\x7f", 8)},
                      RefusedCase{"TrailingBytes", Good + "G"},
                      RefusedCase{"FieldLongerThanTheBody", WithByte(Good, 8, '\x7f')},
                      RefusedCase{"BodyLongerThanItsFields",
                                  WithByte(Good + "z", 4, static_cast<char>(Good[4] + 1))},
                      RefusedCase{"NulInTheSource",
                                  Encode({std::string_view("a\0b", 3), "/", ":0", "", "", ""})},
                      RefusedCase{"RelativeFolder", Encode({"", "home", ":0", "", "", ""})},
                      RefusedCase{"NoDisplay", Encode({"", "/", "", "", "", ""})}),
    [](const auto& param) { return std::string(param.param.name); });

// The run's report, resident to launcher: each save's line, then the status.
TEST(ResidentReport, ASavedLineAndTheStatusReadBackAndEachShortPrefixNeedsMore) {
    const std::string line = "/home/u/Сохранено/Text-02.01.2027-10.00.00.txt";
    // Both frames lie back to back in one buffer, as they may arrive, and the length of the first
    // tells where the second starts.
    std::string report(SavedLineHeaderBytes + line.size() + StatusFrameBytes, '\0');
    const std::size_t lineFrame = EncodeSavedLine(line, report.data(), report.size());
    ASSERT_EQ(lineFrame, SavedLineHeaderBytes + line.size());
    EncodeStatus(3, report.data() + lineFrame);
    const ReportFrame first = ParseReportFrame(report);
    ASSERT_EQ(first.part, ReportPart::SavedLine);
    EXPECT_EQ(first.line, line);
    EXPECT_EQ(first.length, lineFrame);
    const ReportFrame second = ParseReportFrame(std::string_view(report).substr(lineFrame));
    ASSERT_EQ(second.part, ReportPart::Status);
    EXPECT_EQ(second.status, 3);
    for (std::size_t length = 0; length < lineFrame; ++length) {
        EXPECT_EQ(ParseReportFrame(std::string_view(report).substr(0, length)).part,
                  ReportPart::NeedMore)
            << length;
    }
}

TEST(ResidentReport, ALineOverTheLimitIsNeitherWrittenNorRead) {
    const std::string huge(MaxSavedLineBytes + 1, 'x');
    // Room enough for the line and its header, so it is the limit that refuses and not a short
    // buffer.
    std::string buffer(huge.size() + SavedLineHeaderBytes, '\0');
    EXPECT_EQ(EncodeSavedLine(huge, buffer.data(), buffer.size()), 0U);
    // Its header alone: refused before the bytes arrive.
    EXPECT_EQ(ParseReportFrame(std::string("P\x01\x80\x00\x00", 5)).part, ReportPart::Refused);
    // What an instance of the earlier exchange sent, a bare status byte, is no frame.
    EXPECT_EQ(ParseReportFrame(std::string(1, '\0')).part, ReportPart::Refused);
}

// The three inputs stand for environment variables: nullptr is one not set, "" one set to nothing.
struct PathCase {
    const char* name;
    const char* runtime;
    const char* wayland;
    const char* display;
    const char* path; // nullptr: no path
};

class SocketPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(SocketPath, IsTheDisplaysOwn) {
    const PathCase& c = GetParam();
    // 108 bytes is the room a Unix socket address has for its path on Linux.
    char out[108];
    const bool made = ResidentSocketPath(c.runtime, c.wayland, c.display, out, sizeof out);
    ASSERT_EQ(made, c.path != nullptr);
    if (made) {
        EXPECT_STREQ(out, c.path);
    }
}

// 101 bytes here and 21 for "/quorvel/resident-x:0" make 122, over the 108 of the buffer. A
// global, as the case below keeps only a pointer into it.
const std::string LongRuntime = "/" + std::string(100, 'r');

// An empty Wayland name counts as none and X is used. The screen is cut off, so ":1.2" and ":1"
// share an instance, and of a Wayland path only the last part is used.
INSTANTIATE_TEST_SUITE_P(
    Cases, SocketPath,
    ::testing::Values(PathCase{"X", "/run/user/1", nullptr, ":0",
                               "/run/user/1/quorvel/resident-x:0"},
                      PathCase{"ScreenIsTheSameDisplay", "/run/user/1", "", ":1.2",
                               "/run/user/1/quorvel/resident-x:1"},
                      PathCase{"WaylandFirst", "/run/user/1", "wayland-1", ":0",
                               "/run/user/1/quorvel/resident-wayland-wayland-1"},
                      PathCase{"WaylandAsAPath", "/run/user/1", "/tmp/w/wayland-9", nullptr,
                               "/run/user/1/quorvel/resident-wayland-wayland-9"},
                      PathCase{"NoRuntimeFolder", nullptr, nullptr, ":0", nullptr},
                      PathCase{"RelativeRuntimeFolder", "run", nullptr, ":0", nullptr},
                      PathCase{"NoDisplay", "/run/user/1", "", "", nullptr},
                      PathCase{"TooLong", LongRuntime.c_str(), nullptr, ":0", nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace quorvel::resident
