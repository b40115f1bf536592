#include "platform/regular_file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {
namespace {

class RegularFileBytesTest : public testing::Test {
protected:
    std::string At(const char* name) const { return folder_.path() + "/" + name; }
    test::TempFolder folder_;
};

TEST_F(RegularFileBytesTest, ReadsAWholeFile) {
    const std::string bytes = std::string("\xff\xd8 picture ", 11) + std::string(10000, 'x');
    test::WriteFileBytes(At("skin.jpg"), bytes);
    const FileBytes read = ReadRegularFileBytes(At("skin.jpg"), 20000);
    EXPECT_TRUE(read.Ok());
    EXPECT_EQ(read.bytes, bytes);
}

// A pipe used to hold the start-up in the open: no window, and the instance lock held.
TEST_F(RegularFileBytesTest, APipeIsRefusedWithoutBlocking) {
    ASSERT_EQ(::mkfifo(At("skin.jpg").c_str(), 0600), 0);
    EXPECT_EQ(ReadRegularFileBytes(At("skin.jpg"), 1000).refusal, ReadRefusal::NotRegular);
    // With a writer at the other end too: the pipe would feed bytes for ever.
    const int writer = ::open(At("skin.jpg").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(ReadRegularFileBytes(At("skin.jpg"), 1000).refusal, ReadRefusal::NotRegular);
    ::close(writer);
}

TEST_F(RegularFileBytesTest, RefusesWhatIsNotASmallRegularFile) {
    ::mkdir(At("folder").c_str(), 0700);
    test::WriteFileBytes(At("big"), std::string(1001, 'x'));
    test::WriteFileBytes(At("limit"), std::string(1000, 'x'));
    EXPECT_EQ(ReadRegularFileBytes(At("missing"), 1000).refusal, ReadRefusal::Missing);
    EXPECT_EQ(ReadRegularFileBytes(At("folder"), 1000).refusal, ReadRefusal::NotRegular);
    EXPECT_EQ(ReadRegularFileBytes("/dev/zero", 1000).refusal, ReadRefusal::NotRegular);
    EXPECT_EQ(ReadRegularFileBytes(At("big"), 1000).refusal, ReadRefusal::TooLarge);
    EXPECT_TRUE(ReadRegularFileBytes(At("limit"), 1000).Ok());
}

} // namespace
} // namespace quorvel
