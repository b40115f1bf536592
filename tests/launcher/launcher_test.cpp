// The launcher in front of the window program: it hands the run to a resident instance that
// answers, and otherwise, whatever the socket holds, becomes the window program with the same
// arguments. The resident instance here is the real listener driven by the test; the window
// program is a script that writes down its arguments.
#include "platform/posix/resident_listener.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::ChildExit;
using test::ChildProcess;
using test::ChildSpec;

constexpr std::chrono::seconds Patience{20};
constexpr int WindowProgramStatus = 7;
constexpr int ResidentLostStatus = 70;

class LauncherTest : public ::testing::Test {
protected:
    LauncherTest() {
        fs::create_directories(runtime());
        ::chmod(runtime().c_str(), 0700);
        fs::copy_file(QUORVEL_LAUNCHER, root_.path() + "/quorvel");
        test::WriteFileBytes(root_.path() + "/quorvel-window",
                             "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nexit 7\n");
        ::chmod((root_.path() + "/quorvel-window").c_str(), 0755);
    }

    std::string runtime() const { return root_.path() + "/run"; }
    std::string socketPath() const { return runtime() + "/quorvel/resident-x:99"; }
    std::string WindowProgramArguments() const {
        const std::string path = root_.path() + "/quorvel-window.args";
        return fs::exists(path) ? test::ReadFileBytes(path) : "(not started)";
    }

    std::unique_ptr<ChildProcess> Launch(const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv{root_.path() + "/quorvel"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> environment = test::EnvironmentWith(
            {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QUORVEL_RESIDENT_WAIT_MS",
             "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"},
            {"DISPLAY=:99", "XDG_RUNTIME_DIR=" + runtime(), "XDG_ACTIVATION_TOKEN=token-1",
             "DESKTOP_STARTUP_ID=launch-1_TIME42"});
        environment.insert(environment.end(), extra.begin(), extra.end());
        return std::make_unique<ChildProcess>(
            ChildSpec{argv, environment, root_.path() + "/launcher.log", std::nullopt});
    }

    ChildExit End(ChildProcess& launcher) {
        const auto end = launcher.WaitUntil(ChildProcess::Clock::now() + Patience);
        if (!end) {
            ADD_FAILURE() << "the launcher did not end";
            return {};
        }
        return *end;
    }

    test::TempFolder root_;
};

// Plays a resident instance for one launcher: takes its message, then does `afterGo`.
class FakeResident {
public:
    using AfterGo = std::function<void(ResidentConnection&)>;

    FakeResident(const std::string& path, AfterGo afterGo) : afterGo_(std::move(afterGo)) {
        const std::string failure = listener_.Open(path);
        if (!failure.empty()) {
            throw std::runtime_error(failure);
        }
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeResident() { thread_.join(); }
    FakeResident(const FakeResident&) = delete;
    FakeResident& operator=(const FakeResident&) = delete;

    const ResidentConnection::Request& request() const { return request_; }

private:
    static bool WaitReadable(int fd) {
        pollfd wait{fd, POLLIN, 0};
        return ::poll(&wait, 1, static_cast<int>(Patience.count() * 1000)) == 1;
    }

    void Serve() {
        if (!WaitReadable(listener_.fd())) {
            return;
        }
        ResidentConnection connection(listener_.AcceptFromUser());
        for (;;) {
            if (!WaitReadable(connection.fd())) {
                return;
            }
            const auto progress = connection.ReadAvailable();
            if (progress == ResidentConnection::Progress::Ready) {
                request_ = connection.request();
                connection.Send(resident::Ready);
            } else if (progress == ResidentConnection::Progress::Go) {
                afterGo_(connection);
                return;
            } else if (progress != ResidentConnection::Progress::Waiting) {
                return;
            }
        }
    }

    AfterGo afterGo_;
    ResidentListener listener_;
    ResidentConnection::Request request_;
    std::thread thread_;
};

const std::vector<std::string> Generous{"QUORVEL_RESIDENT_WAIT_MS=10000"};

TEST_F(LauncherTest, WithoutAResidentInstanceTheWindowProgramGetsTheSameArguments) {
    auto launcher = Launch({"https://example.org/a b", "--resident"});
    const ChildExit end = End(*launcher);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, WindowProgramStatus);
    EXPECT_EQ(WindowProgramArguments(), "https://example.org/a b\n--resident\n");
}

TEST_F(LauncherTest, ASocketNobodyListensOnGivesAColdStart) {
    fs::create_directories(runtime() + "/quorvel");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath().c_str());
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd); // what a killed instance leaves
    auto launcher = Launch({"stale"});
    EXPECT_EQ(End(*launcher).code, WindowProgramStatus);
    EXPECT_EQ(WindowProgramArguments(), "stale\n");
}

TEST_F(LauncherTest, AResidentInstanceThatDoesNotAnswerGivesAColdStart) {
    ResidentListener hung; // listens, never accepts: a stopped or stuck instance
    ASSERT_EQ(hung.Open(socketPath()), "");
    auto launcher = Launch({"hung"});
    EXPECT_EQ(End(*launcher).code, WindowProgramStatus);
    EXPECT_EQ(WindowProgramArguments(), "hung\n");
}

// quorvel-grab asks for the primary selection through the environment, which a resident
// instance, started before, does not share: such a run never reaches it.
TEST_F(LauncherTest, ARunAskingForASelectionStartsColdWithoutConnecting) {
    ResidentListener listening;
    ASSERT_EQ(listening.Open(socketPath()), "");
    std::vector<std::string> extra = Generous;
    extra.emplace_back("QUORVEL_SELECTION=primary");
    auto launcher = Launch({"terminal"}, extra);
    EXPECT_EQ(End(*launcher).code, WindowProgramStatus);
    EXPECT_EQ(WindowProgramArguments(), "terminal\n");
    pollfd pending{listening.fd(), POLLIN, 0};
    EXPECT_EQ(::poll(&pending, 1, 0), 0) << "the launcher connected";
}

TEST_F(LauncherTest, TheResidentWordAloneStartsTheWindowProgramResident) {
    auto launcher = Launch({"--resident"});
    EXPECT_EQ(End(*launcher).code, WindowProgramStatus);
    EXPECT_EQ(WindowProgramArguments(), "--resident\n");
}

TEST_F(LauncherTest, TheRunIsHandedOverAndItsStatusIsTheLaunchers) {
    FakeResident resident(socketPath(), [](ResidentConnection& run) { run.Send(42); });
    auto launcher = Launch({"https://example.org/", "two words"}, Generous);
    const ChildExit end = End(*launcher);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 42);
    EXPECT_EQ(WindowProgramArguments(), "(not started)");
    EXPECT_EQ(resident.request().sourceText, "https://example.org/ two words");
    EXPECT_EQ(resident.request().workingFolder, fs::current_path().string());
    EXPECT_EQ(resident.request().display, ":99");
    EXPECT_EQ(resident.request().activationToken, "token-1");
    EXPECT_EQ(resident.request().startupId, "launch-1_TIME42");
}

TEST_F(LauncherTest, AnEndingSignalIsPassedOnAndTheRunEndsAsTheResidentSays) {
    std::unique_ptr<ChildProcess> launcher;
    FakeResident resident(socketPath(), [&launcher](ResidentConnection& run) {
        // The launcher blocks the signal until the run is its: it is passed on from then on.
        launcher->Kill(SIGTERM);
        pollfd wait{run.fd(), POLLIN, 0};
        while (::poll(&wait, 1, 20000) == 1 &&
               run.ReadAvailable() != ResidentConnection::Progress::EndAsked) {
        }
        run.Send(0);
    });
    launcher = Launch({"signalled"}, Generous);
    const ChildExit end = End(*launcher);
    EXPECT_TRUE(end.exited) << "killed by signal " << end.code;
    EXPECT_EQ(end.code, 0);
}

TEST_F(LauncherTest, AResidentInstanceLostDuringTheRunIsAFailure) {
    FakeResident resident(socketPath(), [](ResidentConnection&) {});
    auto launcher = Launch({"lost"}, Generous);
    const ChildExit end = End(*launcher);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, ResidentLostStatus);
    EXPECT_NE(test::ReadFileBytes(root_.path() + "/launcher.log").find("resident instance ended"),
              std::string::npos);
}

TEST(ResidentListener, ASecondInstanceForTheDisplayIsRefusedAndAStaleSocketReplaced) {
    test::TempFolder root;
    const std::string path = root.path() + "/quorvel/resident-x:5";
    {
        ResidentListener first;
        ASSERT_EQ(first.Open(path), "");
        ResidentListener second;
        EXPECT_EQ(second.Open(path), "another resident instance serves this display");
    }
    EXPECT_FALSE(fs::exists(path)) << "the socket outlived its instance";
    ResidentListener again;
    EXPECT_EQ(again.Open(path), "");
}

TEST(ResidentListener, AFolderOthersMayEnterIsRefused) {
    test::TempFolder root;
    fs::create_directories(root.path() + "/quorvel");
    ::chmod((root.path() + "/quorvel").c_str(), 0755);
    ResidentListener listener;
    EXPECT_NE(listener.Open(root.path() + "/quorvel/resident-x:5"), "");
}

} // namespace
} // namespace quorvel
