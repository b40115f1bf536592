#include "platform/posix/posix_file_system.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string_view>
#include <sys/mount.h>
#include <sys/resource.h>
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
struct JournalFaultCase {
    const char* label;
    // Spoils the journal at `journal`, in the test's `folder`; gives why the row cannot run.
    std::function<std::string(const std::string& folder, const std::string& journal)> spoil;
    std::string_view words; // what the log line says is wrong
    friend void PrintTo(const JournalFaultCase& c, std::ostream* out) { *out << c.label; }
};

class JournalNeverVetoesTest : public testing::TestWithParam<JournalFaultCase> {};

// Whatever is wrong with the journal, the text file itself is fine: the record goes in, the
// log says once what is wrong with the journal and where, and never blames the text file.
TEST_P(JournalNeverVetoesTest, TheSaveGoesOnUnprotectedAndTheLogNamesTheJournal) {
    test::TempFolder folder;
    // A state folder mounted by the row goes before the test's folder does.
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{folder.path() + "/state"};
    const std::string journal = folder.path() + "/state/Quorvel/append.journal";
    if (const std::string why = GetParam().spoil(folder.path(), journal); !why.empty()) {
        GTEST_SKIP() << why;
    }
    std::vector<std::string> said;
    // No start-up recovery, which may clear the way: the save must cope on its own.
    PosixFileSystem files(journal, [&said](const std::string& line) { said.push_back(line); });
    const std::string file = folder.path() + "/n.txt";
    test::WriteFileBytes(file, "old\r\n");
    ASSERT_TRUE(files.AppendDurably(file, Record).Ok());
    ASSERT_TRUE(files.AppendDurably(file, Record).Ok());
    EXPECT_EQ(ReadFileBytes(file), "old\r\nabc\r\nabc\r\n");
    ASSERT_EQ(said.size(), 1U) << "not said once";
    EXPECT_NE(said[0].find(GetParam().words), std::string::npos) << said[0];
    EXPECT_NE(said[0].find(folder.path() + "/state"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("without its protection"), std::string::npos) << said[0];
    EXPECT_EQ(said[0].find("n.txt"), std::string::npos) << said[0];
    EXPECT_EQ(ReadFileBytes(folder.path() + "/elsewhere"), "not the journal's")
        << "a file the journal must not touch was changed";
}

std::string Elsewhere(const std::string& folder) {
    test::WriteFileBytes(folder + "/elsewhere", "not the journal's");
    return folder + "/elsewhere";
}

std::string MakeStateFolder(const std::string& journal) {
    const std::string quorvel = journal.substr(0, journal.rfind('/'));
    ::mkdir(quorvel.substr(0, quorvel.rfind('/')).c_str(), 0700);
    ::mkdir(quorvel.c_str(), 0700);
    return quorvel;
}

// A small file system of its own, mounted over the state folder and filled to the last byte.
std::string FullStateFolder(const std::string& folder, const std::string& journal) {
    Elsewhere(folder);
    if (::geteuid() != 0) {
        return "a full disk needs a tmpfs mount, which needs root";
    }
    const std::string state = folder + "/state";
    ::mkdir(state.c_str(), 0700);
    if (::mount("quorvel-test", state.c_str(), "tmpfs", 0, "size=64k") != 0) {
        return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    MakeStateFolder(journal);
    const int fill = ::open((state + "/fill").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(512, 'f');
    while (::write(fill, block.data(), block.size()) > 0) {
    }
    ::close(fill);
    return {};
}

INSTANTIATE_TEST_SUITE_P(
    Faults, JournalNeverVetoesTest,
    testing::Values(
        JournalFaultCase{"stateFolderIsAFile",
                         [](const std::string& folder, const std::string&) {
                             Elsewhere(folder);
                             test::WriteFileBytes(folder + "/state", "a file, not a folder");
                             return std::string();
                         },
                         "its folder"},
        JournalFaultCase{"journalIsALink",
                         [](const std::string& folder, const std::string& journal) {
                             const std::string target = Elsewhere(folder);
                             MakeStateFolder(journal);
                             return ::symlink(target.c_str(), journal.c_str()) == 0
                                        ? std::string()
                                        : std::string("cannot make a link");
                         },
                         "symbolic link"},
        JournalFaultCase{"journalIsAFolder",
                         [](const std::string& folder, const std::string& journal) {
                             Elsewhere(folder);
                             MakeStateFolder(journal);
                             ::mkdir(journal.c_str(), 0700);
                             return std::string();
                         },
                         "a folder"},
        JournalFaultCase{"journalIsAPipe",
                         [](const std::string& folder, const std::string& journal) {
                             Elsewhere(folder);
                             MakeStateFolder(journal);
                             ::mkfifo(journal.c_str(), 0600);
                             return std::string();
                         },
                         "named pipe"},
        // Only the next start may remove what stands there; the save itself must not block.
        JournalFaultCase{"newFileIsAPipeInAReadOnlyFolder",
                         [](const std::string& folder, const std::string& journal) {
                             Elsewhere(folder);
                             const std::string quorvel = MakeStateFolder(journal);
                             ::mkfifo((journal + ".new").c_str(), 0600);
                             if (::geteuid() != 0) {
                                 ::chmod(quorvel.c_str(), 0500);
                                 return std::string();
                             }
                             // Root writes into any folder but one of a read-only mount.
                             const std::string state = folder + "/state";
                             if (::mount(state.c_str(), state.c_str(), nullptr, MS_BIND, nullptr) !=
                                     0 ||
                                 ::mount(nullptr, state.c_str(), nullptr,
                                         MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
                                 return std::string("cannot mount read-only: ") +
                                        std::strerror(errno);
                             }
                             return std::string();
                         },
                         "cannot be made"},
        JournalFaultCase{"stateFolderFull", FullStateFolder, "No space left"}),
    [](const auto& row) { return std::string(row.param.label); });

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

// A failed append to a file that was not there leaves no empty file behind.
// The file size limit stops the write after its first bytes, as a full disk would.
TEST(PosixFileSystemTest, AFailedAppendToANewFileLeavesNoFile) {
    test::TempFolder folder;
    PosixFileSystem files(folder.path() + "/state/Quorvel/append.journal");
    files.RecoverInterruptedAppends();
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit kept = limit;
    limit.rlim_cur = 2;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const FileStatus status = files.AppendDurably(folder.path() + "/new.txt", Record);
    ::setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(status.failure, SaveFailure::Other);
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
