/*
 * Checks ChunkMapping as a growing byte store: Append adds at the end, and MoveInto appends
 * everything held to the caller's string and leaves the mapping empty.
 */
#include "platform/xcb/chunk_mapping.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvel {
namespace {

// Chunks of uneven sizes, across several growths of the mapping and hand-over pieces.
TEST(ChunkMapping, HandsOverEveryByteInOrderAfterWhatTheTextHeld) {
    ChunkMapping mapping;
    std::string expected;
    // Sizes run 1, 7920, 15839 and so on, wrapping below 70001, until the total passes 5 MiB. The
    // letter changes with each chunk, so swapped or repeated pieces show up.
    for (int i = 0; expected.size() < (std::size_t{5} << 20) + 123; ++i) {
        const std::string chunk(static_cast<std::size_t>(1 + (i * 7919) % 70000),
                                static_cast<char>('a' + i % 26));
        mapping.Append(chunk);
        expected += chunk;
    }
    mapping.Append("");
    EXPECT_EQ(mapping.Size(), expected.size());

    std::string text = "before|";
    mapping.MoveInto(text);
    EXPECT_TRUE(text == "before|" + expected) << "sizes " << text.size();
    EXPECT_EQ(mapping.Size(), 0U);

    // Usable again after the hand-over.
    mapping.Append("again");
    std::string second;
    mapping.MoveInto(second);
    EXPECT_EQ(second, "again");
}

TEST(ChunkMapping, EmptyHandsOverNothing) {
    ChunkMapping mapping;
    std::string text = "kept";
    mapping.MoveInto(text);
    EXPECT_EQ(text, "kept");
}

} // namespace
} // namespace quorvel
