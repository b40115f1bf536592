/*
 * Checks that the factory gives an XcbClipboardReader on X11 and that this reader starts reading
 * before any request is made.
 */
#include "platform/xcb/make_clipboard_reader.h"
#include "platform/xcb/xcb_clipboard_reader.h"

#include <QTest>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(MakeClipboardReader, GivesTheXcbReaderOnX11) {
    const std::unique_ptr<ClipboardReader> reader = MakeClipboardReader();
    EXPECT_NE(dynamic_cast<XcbClipboardReader*>(reader.get()), nullptr);
}

TEST(MakeClipboardReader, StartsTheFirstReadAtOnce) {
    const std::unique_ptr<ClipboardReader> reader = MakeClipboardReader();
    const auto* xcb = dynamic_cast<XcbClipboardReader*>(reader.get());
    // Stops here if the cast failed, since the wait below dereferences the pointer.
    ASSERT_NE(xcb, nullptr);
    // Nobody asked, yet the answer comes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return xcb->HoldsFirstAnswer(); }, 60000));
}

} // namespace
} // namespace quorvel
