#include "platform/qt/lock_file_instance_lock.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace quorvel::test {
namespace {

TEST(InstanceLockTest, ASecondHolderIsRefusedWhileTheFirstLives) {
    TempFolder folder;
    const QString path = QString::fromStdString(folder.path() + "/quorvel.lock");
    auto first = std::make_unique<LockFileInstanceLock>(path);
    ASSERT_TRUE(first->TryAcquire());
    LockFileInstanceLock second(path);
    EXPECT_FALSE(second.TryAcquire());
    first.reset();
    EXPECT_TRUE(second.TryAcquire());
}

TEST(InstanceLockTest, ALockLeftByAKilledInstanceNeverBlocks) {
    TempFolder folder;
    const std::string path = folder.path() + "/quorvel.lock";
    // The lock file of a process that is gone: a pid that cannot exist.
    WriteFileBytes(path,
                   "2147483646\nquorvel\n" + QSysInfo::machineHostName().toStdString() + "\n");
    LockFileInstanceLock lock(QString::fromStdString(path));
    EXPECT_TRUE(lock.TryAcquire());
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
    QTRY_VERIFY_WITH_TIMEOUT(PathExists(folder.path() + "/quorvel.lock"), 10000);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QString::fromUtf8(binary), {QStringLiteral("source")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_FALSE(PathExists(folder.path() + "/config/Quorvel/Quorvel.conf"));

    first.kill();
    first.waitForFinished();
    // A killed instance's lock does not block the next start, which runs until it is closed.
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(QString::fromUtf8(binary), {});
    ASSERT_TRUE(third.waitForStarted());
    EXPECT_FALSE(third.waitForFinished(1500));
    third.kill();
    third.waitForFinished();
}

} // namespace
} // namespace quorvel::test
