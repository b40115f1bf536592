/*
 * Checks the concrete type behind the factory's pointer; the cast yields null for another reader
 * and for none.
 */
#include "platform/xcb/make_clipboard_reader.h"
#include "platform/xcb/xcb_clipboard_reader.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(MakeClipboardReader, GivesTheXcbReaderOnX11) {
    const std::unique_ptr<ClipboardReader> reader = MakeClipboardReader();
    EXPECT_NE(dynamic_cast<XcbClipboardReader*>(reader.get()), nullptr);
}

} // namespace
} // namespace quorvel
