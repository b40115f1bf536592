#include "ui/logic/save_folder_text.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The folder box's text for what a folder dialog gave, with either system's separator.
TEST(SaveFolderTextTest, AppendsOneSeparatorWhateverThePathEndsWith) {
    EXPECT_EQ(
        SaveFolderText("C:\\Users\\ann\\\xd0\xa2\xd0\xb5\xd0\xba\xd1\x81\xd1\x82\xd1\x8b", '\\'),
        "C:\\Users\\ann\\\xd0\xa2\xd0\xb5\xd0\xba\xd1\x81\xd1\x82\xd1\x8b\\");
    // A drive root comes with its backslash and keeps it: two at the end.
    EXPECT_EQ(SaveFolderText("C:\\", '\\'), "C:\\\\");
    EXPECT_EQ(SaveFolderText("/", '/'), "//");
}

TEST(SaveFolderTextTest, NoFolderGivesNothing) {
    EXPECT_EQ(SaveFolderText("", '\\'), std::nullopt);
}

} // namespace
} // namespace quorvel
