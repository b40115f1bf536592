/*
 * Checks that one holder at a time gets the instance lock. The first tests use FlockInstanceLock
 * directly on a path in a temporary folder. The last one starts the real program three times with
 * one shared environment, and reads the kernel's lock list to learn when the first process holds
 * the lock.
 */
#include "platform/posix/flock_instance_lock.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <string_view>
#include <sys/stat.h>

namespace quorvel::test {
namespace {

TEST(InstanceLockTest, ASecondHolderIsRefusedWhileTheFirstLives) {
    TempFolder folder;
    const std::string path = folder.path() + "/quorvel.lock";
    auto first = std::make_unique<FlockInstanceLock>(path);
    ASSERT_TRUE(first->TryAcquire());
    FlockInstanceLock second(path);
    EXPECT_FALSE(second.TryAcquire());
    // Destroying the holder must release the lock, so the same second object now succeeds on a
    // retry.
    first.reset();
    EXPECT_TRUE(second.TryAcquire());
}

TEST(InstanceLockTest, ALockFileLeftBehindNeverBlocks) {
    TempFolder folder;
    const std::string path = folder.path() + "/quorvel.lock";
    WriteFileBytes(path, "12345\n");
    FlockInstanceLock lock(path);
    EXPECT_TRUE(lock.TryAcquire());
}

TEST(InstanceLockTest, ALockThatCannotBeMadeLetsTheProgramStart) {
    TempFolder folder;
    // The "missing" folder does not exist, so no lock file can be made. TryAcquire still returns
    // true, so true alone does not prove that a lock is held.
    FlockInstanceLock lock(folder.path() + "/missing/quorvel.lock");
    EXPECT_TRUE(lock.TryAcquire());
}

// Looks the lock up in the kernel's list without taking it, which could race the program.
bool IsFlockHeld(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    // The colon and the space bound the number: ":123 " matches neither inode 4123 nor 1234.
    const std::string inode = ":" + std::to_string(info.st_ino) + " ";
    const std::string locks = ReadFileBytes("/proc/locks");
    std::size_t line = 0;
    while (line < locks.size()) {
        // A last line without a newline gives npos, which min turns into the end of the text.
        const std::size_t end = std::min(locks.find('\n', line), locks.size());
        const std::string_view entry(locks.data() + line, end - line);
        if (entry.find("FLOCK") != std::string_view::npos &&
            entry.find(inode) != std::string_view::npos) {
            return true;
        }
        line = end + 1;
    }
    return false;
}

// The real program: a second start ends at once, and the first one is left alone.
TEST(InstanceLockTest, ASecondStartOfTheProgramEndsSilently) {
    const char* binary = QUORVEL_BINARY;
    TempFolder folder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(folder.path()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"),
               QString::fromStdString(folder.path() + "/config"));
    env.insert(QStringLiteral("HOME"), QString::fromStdString(folder.path()));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QString::fromUtf8(binary), {});
    ASSERT_TRUE(first.waitForStarted());
    // Waits until the lock is held; otherwise the second process could win it and the roles would
    // swap.
    QTRY_VERIFY_WITH_TIMEOUT(IsFlockHeld(folder.path() + "/quorvel.lock"), 10000);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QString::fromUtf8(binary), {QStringLiteral("source")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_FALSE(PathExists(folder.path() + "/config/Quorvel/Quorvel.conf"));

    first.kill();
    // The kernel drops the lock once the killed process is gone, so the third start has to wait
    // for that.
    first.waitForFinished();
    // A killed instance's lock does not block the next start, which runs until it is closed.
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(QString::fromUtf8(binary), {});
    ASSERT_TRUE(third.waitForStarted());
    // False is the pass here: the process is still running after 1.5 seconds, where a refused
    // start would have ended.
    EXPECT_FALSE(third.waitForFinished(1500));
    third.kill();
    third.waitForFinished();
}

} // namespace
} // namespace quorvel::test
