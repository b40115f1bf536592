// The real player on this machine. CI has no sound device or server: a cue must then be lost
// without a hang, a crash or any printed word but the player's own one line saying so.
#include "platform/sound/qt_cue_player.h"

#include "tests/platform/sound/sound_messages.h"

#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace quorvel {
namespace {

QStringList g_messages;

void RecordMessage(QtMsgType, const QMessageLogContext& context, const QString& message) {
    g_messages.append(test::CategorizedMessage(context, message));
}

int ThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// The threads named as the player names its sound thread.
int SoundThreadCount() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "quorvel-sound") {
            ++count;
        }
    }
    return count;
}

// Polls until the count of sound threads is `wanted`; a joined thread may linger in /proc for a
// moment after its join.
bool SoundThreadCountBecomes(int wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (SoundThreadCount() != wanted) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

QtMessageHandler CurrentMessageHandler() {
    const QtMessageHandler current = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(current);
    return current;
}

class QtCuePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_messages.clear();
        previous_ = qInstallMessageHandler(&RecordMessage);
    }
    void TearDown() override { qInstallMessageHandler(previous_); }

    // Runs the event loop until a timer fires; a guard ends the loop if the timer never does.
    static bool EventLoopKeepsRunning() {
        QEventLoop loop;
        bool fired = false;
        QTimer::singleShot(50, &loop, [&] {
            fired = true;
            loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        return fired;
    }

    QtMessageHandler previous_ = nullptr;
};

TEST_F(QtCuePlayerTest, CuesWithoutADeviceAreLostQuietlyAndHoldNothingUp) {
    auto player = std::make_unique<QtCuePlayer>();
    player->Play("101");
    player->Play("102"); // cuts the first
    player->Play("102");
    player->Play("no such cue");
    EXPECT_TRUE(EventLoopKeepsRunning());
    player->Play("101");
    // The end waits for the sound thread, so every word it might have printed is out by then.
    player.reset();
    EXPECT_TRUE(test::OnlyTheNoDeviceLine(g_messages))
        << g_messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(QtCuePlayerTest, LoadsNoSoundSystemBeforeTheFirstCue) {
    const int before = ThreadCount();
    QtCuePlayer player;
    EXPECT_EQ(ThreadCount(), before);
    player.Play("101");
    EXPECT_GT(ThreadCount(), before);
}

TEST_F(QtCuePlayerTest, EndsRightAfterACueWasPosted) {
    {
        // A live player's thread is seen under its name, so the count below means something.
        QtCuePlayer player;
        player.Play("101");
        ASSERT_TRUE(SoundThreadCountBecomes(1));
    }
    ASSERT_TRUE(SoundThreadCountBecomes(0));
    {
        QtCuePlayer player;
        player.Play("102"); // the end comes while the cue is still queued
    }
    // The sound thread is joined, not left stuck, and the player's message filter is gone.
    EXPECT_TRUE(SoundThreadCountBecomes(0));
    EXPECT_EQ(CurrentMessageHandler(), &RecordMessage);
    EXPECT_TRUE(test::OnlyTheNoDeviceLine(g_messages))
        << g_messages.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace quorvel
