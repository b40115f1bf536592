/*
 * Puts two scripted clipboards, one for each side, behind a reader and checks which answer comes
 * back and how often the X side was asked. A readable Wayland text wins outright. An unreadable
 * Wayland answer is passed on as it is, without trying X. A readable but empty one sends the
 * reader to X once, and if X turns out unreadable the result is still the readable, empty answer.
 */
#include "platform/xcb/xwayland_clipboard_reader.h"
#include "tests/support/recorders.h"

#include <gtest/gtest.h>
#include <optional>

namespace quorvel {
namespace {

struct AnswerCase {
    const char* name;
    ClipboardText wayland;
    ClipboardText x;
    ClipboardText expected;
    int xReads;
};

class XwaylandAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(XwaylandAnswerTest, AsksXOnlyWhenTheWaylandSideHoldsNoText) {
    auto wayland = std::make_unique<test::ScriptedClipboard>();
    auto x = std::make_unique<test::ScriptedClipboard>();
    wayland->text = GetParam().wayland;
    x->text = GetParam().x;
    // The reader takes over the pointer, but the object stays where it is, so this reference can
    // still count its reads afterwards.
    const test::ScriptedClipboard& xSide = *x;
    XwaylandClipboardReader reader(std::move(wayland), std::move(x));
    EXPECT_TRUE(reader.ReadsWithoutFocus());

    std::optional<ClipboardText> answer;
    reader.ReadText([&answer](ClipboardText text) { answer = std::move(text); });
    // Holds only if the callback ran before ReadText returned.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->readable, GetParam().expected.readable);
    EXPECT_EQ(answer->utf8, GetParam().expected.utf8);
    EXPECT_EQ(xSide.reads, GetParam().xReads);
}

const ClipboardText Unknown{false, {}};
const ClipboardText NoText{true, {}};

INSTANTIATE_TEST_SUITE_P(
    Answers, XwaylandAnswerTest,
    testing::Values(AnswerCase{"WaylandText", {true, "wayland"}, {true, "x"}, {true, "wayland"}, 0},
                    AnswerCase{"WaylandUnknown", Unknown, {true, "x"}, Unknown, 0},
                    AnswerCase{"XOwnerKeptFromWayland", NoText, {true, "x"}, {true, "x"}, 1},
                    AnswerCase{"NoTextAnywhere", NoText, NoText, NoText, 1},
                    AnswerCase{"XRefused", NoText, Unknown, NoText, 1}),
    [](const testing::TestParamInfo<AnswerCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace quorvel
