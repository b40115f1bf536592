#include "platform/posix/posix_file_system.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <functional>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorvel {
namespace {

using test::ReadFileBytes;

constexpr std::array<std::string_view, 2> Record{"abc", "\r\n"};

// Holds a descriptor the test opened, such as a pipe's reader.
struct Held {
    int fd = -1;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

void MakePipe(const std::string& path, Held&) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}
void MakeReadPipe(const std::string& path, Held& reader) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    reader.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader.fd, 0);
}
void MakeSocket(const std::string& path, Held& socket) {
    socket.fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket.fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
}
void MakeFolder(const std::string& path, Held&) {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
}
void LinkToPipe(const std::string& path, Held& held) {
    MakePipe(path + ".target", held);
    ASSERT_EQ(::symlink((path + ".target").c_str(), path.c_str()), 0);
}

struct NotAFileCase {
    const char* label;
    std::function<void(const std::string&, Held&)> make;
    friend void PrintTo(const NotAFileCase& c, std::ostream* out) { *out << c.label; }
};

class AppendNotAFileTest : public testing::TestWithParam<NotAFileCase> {};

// A pipe without a reader used to block the open for good, and one with a reader took the
// record away; neither is a file that can keep a record.
TEST_P(AppendNotAFileTest, IsABadFileNameAndNeverBlocks) {
    test::TempFolder folder;
    PosixFileSystem files(folder.path() + "/state/append.journal");
    const std::string path = folder.path() + "/n.txt";
    Held held;
    ASSERT_NO_FATAL_FAILURE(GetParam().make(path, held));
    const int descriptorsBefore = test::OpenDescriptorCount();
    const FileStatus status = files.AppendDurably(path, Record);
    EXPECT_EQ(status.failure, SaveFailure::BadName);
    EXPECT_EQ(test::OpenDescriptorCount(), descriptorsBefore);
    EXPECT_FALSE(test::PathExists(folder.path() + "/state/append.journal"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, AppendNotAFileTest,
                         testing::Values(NotAFileCase{"pipeWithoutReader", MakePipe},
                                         NotAFileCase{"pipeWithReader", MakeReadPipe},
                                         NotAFileCase{"linkToPipe", LinkToPipe},
                                         NotAFileCase{"socket", MakeSocket},
                                         NotAFileCase{"folder", MakeFolder}),
                         [](const auto& row) { return std::string(row.param.label); });

TEST(PosixFileSystemTest, APipeWithAReaderGetsNoByte) {
    test::TempFolder folder;
    PosixFileSystem files(folder.path() + "/append.journal");
    const std::string path = folder.path() + "/n.txt";
    Held reader;
    MakeReadPipe(path, reader);
    files.AppendDurably(path, Record);
    char byte = 0;
    EXPECT_LE(::read(reader.fd, &byte, 1), 0) << "the record went into the pipe";
}

// A character device a user linked on purpose is written as before: the full device fails the
// save without a beep, the null device takes it.
TEST(PosixFileSystemTest, ALinkedCharacterDeviceIsWritten) {
    test::TempFolder folder;
    PosixFileSystem files(folder.path() + "/append.journal");
    ASSERT_EQ(::symlink("/dev/full", (folder.path() + "/full.txt").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", (folder.path() + "/null.txt").c_str()), 0);
    EXPECT_EQ(files.AppendDurably(folder.path() + "/full.txt", Record).failure, SaveFailure::Other);
    EXPECT_TRUE(files.AppendDurably(folder.path() + "/null.txt", Record).Ok());
}

TEST(PosixFileSystemTest, APathWithANulIsRefusedAtEveryStep) {
    test::TempFolder folder;
    PosixFileSystem files(folder.path() + "/append.journal");
    const std::string cut = folder.path() + "/a";
    test::WriteFileBytes(cut, "keep");
    const std::string withNul = cut + std::string(1, '\0') + "b";
    EXPECT_EQ(files.AppendDurably(withNul + ".txt", Record).failure, SaveFailure::BadName);
    EXPECT_EQ(files.MakeFolder(withNul).failure, SaveFailure::BadName);
    EXPECT_EQ(files.MoveNoReplace(cut, withNul).failure, SaveFailure::BadName);
    EXPECT_EQ(ReadFileBytes(cut), "keep");
}

TEST(PosixFileSystemTest, ASuccessfulAppendLeavesNoJournal) {
    test::TempFolder folder;
    const std::string journal = folder.path() + "/state/Quorvel/append.journal";
    PosixFileSystem files(journal);
    ASSERT_TRUE(files.AppendDurably(folder.path() + "/n.txt", Record).Ok());
    ASSERT_TRUE(files.AppendDurably(folder.path() + "/n.txt", Record).Ok());
    EXPECT_EQ(ReadFileBytes(folder.path() + "/n.txt"), "abc\r\nabc\r\n");
    // The journal is kept for the next append, cleared: no entry is left standing in it.
    EXPECT_TRUE(test::PathExists(journal));
    EXPECT_FALSE(StandingJournalEntry(journal).has_value());
    EXPECT_EQ(files.RecoverInterruptedAppend().outcome, RecoveryOutcome::NoJournal);
}

// Without a journal a torn record could not be undone, so the append does not start.
TEST(PosixFileSystemTest, AJournalThatCannotBeWrittenStopsTheAppendBeforeAnyByte) {
    test::TempFolder folder;
    test::WriteFileBytes(folder.path() + "/state", "a file where the state folder should be");
    PosixFileSystem files(folder.path() + "/state/Quorvel/append.journal");
    test::WriteFileBytes(folder.path() + "/n.txt", "old\r\n");
    EXPECT_EQ(files.AppendDurably(folder.path() + "/n.txt", Record).failure, SaveFailure::Other);
    EXPECT_EQ(ReadFileBytes(folder.path() + "/n.txt"), "old\r\n");
}

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

// A failed append to a file that was not there leaves no empty file behind.
TEST(PosixFileSystemTest, AFailedAppendToANewFileLeavesNoFile) {
    test::TempFolder folder;
    test::WriteFileBytes(folder.path() + "/state", "a file where the state folder should be");
    PosixFileSystem files(folder.path() + "/state/Quorvel/append.journal");
    EXPECT_EQ(files.AppendDurably(folder.path() + "/new.txt", Record).failure, SaveFailure::Other);
    EXPECT_FALSE(test::PathExists(folder.path() + "/new.txt"));
}

// A link to a file not made yet is followed, as before: the record lands in its target.
TEST(PosixFileSystemTest, ALinkToAFileNotYetMadeCreatesItsTarget) {
    test::TempFolder folder;
    PosixFileSystem files(folder.path() + "/append.journal");
    ASSERT_EQ(
        ::symlink((folder.path() + "/target.txt").c_str(), (folder.path() + "/n.txt").c_str()), 0);
    ASSERT_TRUE(files.AppendDurably(folder.path() + "/n.txt", Record).Ok());
    EXPECT_EQ(ReadFileBytes(folder.path() + "/target.txt"), "abc\r\n");
}

} // namespace
} // namespace quorvel
