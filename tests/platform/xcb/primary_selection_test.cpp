// QUORVEL_SELECTION=primary: the reader takes PRIMARY, the text selected now, with every limit
// the clipboard's read has, and leaves CLIPBOARD alone.
#include "platform/xcb/xcb_clipboard_reader.h"

#include "tests/support/clipboard_owner_process.h"
#include "tests/support/temp_folder.h"

#include <QTest>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// Generous: the guard only stops a hung test, it measures nothing.
constexpr int AnswerGuardMs = 60000;

// The selection named for the readers made while it lives.
class SelectionNamed {
public:
    explicit SelectionNamed(const char* name) { ::setenv("QUORVEL_SELECTION", name, 1); }
    SelectionNamed(const SelectionNamed&) = delete;
    SelectionNamed& operator=(const SelectionNamed&) = delete;
    ~SelectionNamed() { ::unsetenv("QUORVEL_SELECTION"); }
};

struct PrimaryCase {
    std::string name;
    const char* selection;    // QUORVEL_SELECTION
    std::string primaryMode;  // the PRIMARY owner's --mode; empty for no owner
    std::size_t primaryBytes; // the size of its text
    bool readable;            // the answer
    bool gotPrimary;          // the text is PRIMARY's (else CLIPBOARD's)
};

void PrintTo(const PrimaryCase& primaryCase, std::ostream* out) {
    *out << primaryCase.name;
}

std::string TextOf(std::size_t size) {
    const std::string line = "выделено \xF0\x9F\x99\x82 selected\r\n";
    std::string text;
    while (text.size() < size) {
        text += line;
    }
    return text;
}

class PrimaryCaseTest : public testing::TestWithParam<PrimaryCase> {};

TEST_P(PrimaryCaseTest, ReadsTheSelectionNamedInTheEnvironment) {
    const PrimaryCase& primaryCase = GetParam();
    const test::TempFolder folder;
    test::WriteFileBytes(folder.path() + "/clipboard", "the clipboard's text");
    const test::ClipboardOwnerProcess clipboard(
        {"--mode=text", "--bytes-file=" + folder.path() + "/clipboard"});
    const std::string primaryText = TextOf(primaryCase.primaryBytes);
    test::WriteFileBytes(folder.path() + "/primary", primaryText);
    std::optional<test::ClipboardOwnerProcess> primary;
    if (!primaryCase.primaryMode.empty()) {
        primary.emplace(std::vector<std::string>{"--selection=PRIMARY",
                                                 "--mode=" + primaryCase.primaryMode,
                                                 "--bytes-file=" + folder.path() + "/primary"});
    }

    const SelectionNamed named(primaryCase.selection);
    // A silent owner is only given up at the overall limit: a short one keeps the case short.
    XcbClipboardReader reader(std::chrono::milliseconds(500),
                              XcbClipboardReader::FirstRead::WhenAsked,
                              std::chrono::milliseconds(3000));
    std::vector<ClipboardText> answers;
    reader.ReadText([&answers](ClipboardText text) { answers.push_back(std::move(text)); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.empty(); }, AnswerGuardMs));
    EXPECT_EQ(answers[0].readable, primaryCase.readable);
    if (!primaryCase.readable) {
        EXPECT_EQ(answers[0].utf8, "");
    } else if (primaryCase.gotPrimary) {
        EXPECT_TRUE(answers[0].utf8 == primaryText)
            << answers[0].utf8.size() << " bytes, not " << primaryText.size();
    } else {
        EXPECT_EQ(answers[0].utf8, "the clipboard's text");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Selections, PrimaryCaseTest,
    testing::Values(PrimaryCase{"Primary", "primary", "text", 100, true, true},
                    // past one property's size: the INCR transfer, taken whole
                    PrimaryCase{"PrimaryByIncr", "primary", "incr", 5 << 20, true, true},
                    // an owner that never answers is a text not known, never an empty one
                    PrimaryCase{"SilentPrimaryOwner", "primary", "silent", 10, false, false},
                    // nobody selected anything: no text, not the clipboard's
                    PrimaryCase{"NoPrimaryOwner", "primary", "", 0, true, true},
                    PrimaryCase{"ClipboardNamed", "clipboard", "text", 100, true, false},
                    PrimaryCase{"UnknownNameReadsTheClipboard", "Primary", "text", 100, true,
                                false}),
    [](const testing::TestParamInfo<PrimaryCase>& param) { return param.param.name; });

} // namespace
} // namespace quorvel
