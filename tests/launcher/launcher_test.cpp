// The launcher in front of the window program: it hands the run to a resident instance that
// answers, and otherwise, whatever the socket holds, becomes the window program with the same
// arguments. The resident instance here is the real listener driven by the test; the window
// program is a script that writes down its arguments.
#include "platform/posix/resident_listener.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::ChildExit;
using test::ChildProcess;
using test::ChildSpec;

// The longest wait for a launcher to end or for a socket to become readable, so that a hang
// becomes a failed test.
constexpr std::chrono::seconds Patience{20};
// The same number as the script's exit, so this status shows that the window program ran.
constexpr int WindowProgramStatus = 7;
constexpr int ResidentLostStatus = 70;

// Gives each test a folder of its own with a copy of the launcher, the script beside it under the
// window program's name, and separate runtime and state folders. Sockets, journals and logs of one
// test therefore do not meet those of another.
class LauncherTest : public ::testing::Test {
protected:
    LauncherTest() {
        fs::create_directories(runtime());
        ::chmod(runtime().c_str(), 0700);
        fs::copy_file(QUORVEL_LAUNCHER, root_.path() + "/quorvel");
        // One argument goes on each line, so an argument with a space stays whole and can be told
        // from two. The file is named after the script's own path, which is where
        // WindowProgramArguments looks for it.
        test::WriteFileBytes(root_.path() + "/quorvel-window",
                             "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nexit 7\n");
        ::chmod((root_.path() + "/quorvel-window").c_str(), 0755);
    }

    std::string runtime() const { return root_.path() + "/run"; }
    std::string state() const { return root_.path() + "/state"; }
    std::string journal() const { return state() + "/Quorvel/append.journal"; }
    // Has to match the DISPLAY that Launch sets, or the test's listener and the launcher would use
    // different sockets.
    std::string socketPath() const { return runtime() + "/quorvel/resident-x:99"; }
    std::string WindowProgramArguments() const {
        const std::string path = root_.path() + "/quorvel-window.args";
        return fs::exists(path) ? test::ReadFileBytes(path) : "(not started)";
    }

    // Starts the copied launcher with its output going to launcher.log. `extra` holds whole
    // NAME=value entries added after the fixed ones; the tests use it for the waiting times and
    // the selection, which have no fixed value here.
    std::unique_ptr<ChildProcess> Launch(const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv{root_.path() + "/quorvel"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> environment = test::EnvironmentWith(
            {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "XDG_STATE_HOME",
             "QUORVEL_RESIDENT_WAIT_MS", "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID",
             "QUORVEL_SELECTION", "QUORVEL_RESIDENT_HUNG_MS"},
            {"DISPLAY=:99", "XDG_RUNTIME_DIR=" + runtime(), "XDG_STATE_HOME=" + state(),
             "XDG_ACTIVATION_TOKEN=token-1", "DESKTOP_STARTUP_ID=launch-1_TIME42"});
        environment.insert(environment.end(), extra.begin(), extra.end());
        return std::make_unique<ChildProcess>(
            ChildSpec{argv, environment, root_.path() + "/launcher.log", std::nullopt});
    }

    // A launcher that outlasts Patience is recorded as a failure and gives a default ChildExit, so
    // the test goes on to its other checks.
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

    // The socket is opened here and not on the thread, so it already listens when the constructor
    // returns and a launcher started next finds it. A failure throws before there is a thread to
    // join.
    FakeResident(const std::string& path, AfterGo afterGo) : afterGo_(std::move(afterGo)) {
        const std::string failure = listener_.Open(path);
        if (!failure.empty()) {
            throw std::runtime_error(failure);
        }
        thread_ = std::thread([this] { Serve(); });
    }
    // The thread uses the members, so they may not go before it ends. It serves a single
    // connection, and its own waits have a time limit.
    ~FakeResident() { thread_.join(); }
    FakeResident(const FakeResident&) = delete;
    FakeResident& operator=(const FakeResident&) = delete;

    // Read without a lock: the tests ask only after the launcher has ended, and Serve stores the
    // request before it answers Ready.
    const ResidentConnection::Request& request() const { return request_; }

private:
    static bool WaitReadable(int fd) {
        pollfd wait{fd, POLLIN, 0};
        // poll takes milliseconds, 20 * 1000 = 20000. It also gives 1 when the other side hangs
        // up, so the read that follows has to tell data from an end.
        return ::poll(&wait, 1, static_cast<int>(Patience.count() * 1000)) == 1;
    }

    // The exchange has two steps: the whole message is answered with Ready, and only the
    // launcher's Go makes the run the resident's. Waiting means a part has arrived and the loop
    // reads on; any other progress ends the service. The connection is local, so returning drops
    // it.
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

// Ten seconds to answer, so that a loaded machine does not turn an expected handover into a cold
// start.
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
    // Binding creates the socket's file and closing leaves it behind, so the launcher finds a path
    // on which nobody listens.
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
    // The system completes a connection to a listening socket without an accept, so the launcher
    // can connect and only the answer is missing.
    ResidentListener hung; // listens, never accepts: a stopped or stuck instance
    ASSERT_EQ(hung.Open(socketPath()), "");
    auto launcher = Launch({"hung"});
    EXPECT_EQ(End(*launcher).code, WindowProgramStatus);
    EXPECT_EQ(WindowProgramArguments(), "hung\n");
}

TEST_F(LauncherTest, TheResidentWordAloneStartsTheWindowProgramResident) {
    auto launcher = Launch({"--resident"});
    EXPECT_EQ(End(*launcher).code, WindowProgramStatus);
    EXPECT_EQ(WindowProgramArguments(), "--resident\n");
}

TEST_F(LauncherTest, TheRunIsHandedOverAndItsStatusIsTheLaunchers) {
    // 42 is neither the window program's 7 nor the 70 of a lost instance, so it can only have come
    // from the resident.
    FakeResident resident(socketPath(), [](ResidentConnection& run) { run.SendStatus(42); });
    auto launcher = Launch({"https://example.org/", "two words"}, Generous);
    const ChildExit end = End(*launcher);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 42);
    EXPECT_EQ(WindowProgramArguments(), "(not started)");
    // The arguments arrive as one text joined by spaces; the bounds between them are not kept,
    // unlike in a cold start.
    EXPECT_EQ(resident.request().sourceText, "https://example.org/ two words");
    EXPECT_EQ(resident.request().workingFolder, fs::current_path().string());
    EXPECT_EQ(resident.request().display, ":99");
    EXPECT_EQ(resident.request().activationToken, "token-1");
    EXPECT_EQ(resident.request().startupId, "launch-1_TIME42");
}

TEST_F(LauncherTest, AnEndingSignalIsPassedOnAndTheRunEndsAsTheResidentSays) {
    // Declared before the resident, so it is destroyed after it: the callback uses it from the
    // resident's thread, which the resident's destructor joins.
    std::unique_ptr<ChildProcess> launcher;
    FakeResident resident(socketPath(), [&launcher](ResidentConnection& run) {
        // The launcher blocks the signal until the run is its: it is passed on from then on.
        launcher->Kill(SIGTERM);
        // The signal reaches the resident as a request to end, and the run's status is sent only
        // after that. An exit with 0 then shows that SIGTERM did not kill the launcher itself.
        pollfd wait{run.fd(), POLLIN, 0};
        while (::poll(&wait, 1, 20000) == 1 &&
               run.ReadAvailable() != ResidentConnection::Progress::EndAsked) {
        }
        run.SendStatus(0);
    });
    launcher = Launch({"signalled"}, Generous);
    const ChildExit end = End(*launcher);
    EXPECT_TRUE(end.exited) << "killed by signal " << end.code;
    EXPECT_EQ(end.code, 0);
}

TEST_F(LauncherTest, AResidentInstanceLostDuringTheRunIsAFailure) {
    // The empty callback lets the connection drop after the Go with no status sent.
    FakeResident resident(socketPath(), [](ResidentConnection&) {});
    auto launcher = Launch({"lost"}, Generous);
    const ChildExit end = End(*launcher);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, ResidentLostStatus);
    EXPECT_NE(test::ReadFileBytes(root_.path() + "/launcher.log").find("resident instance ended"),
              std::string::npos);
}

TEST_F(LauncherTest, EachSavesLineIsPrintedAsTheWindowProgramPrintsIt) {
    // Read back from a file: a path may hold any byte but NUL, a line end too.
    const std::string first = "/home/u/Тексты/Text-02.01.2027-10.00.00.txt";
    // A line end inside the path and a name of 5000 bytes: the launcher has to go by the length of
    // the line and not by its content.
    const std::string second = "/home/u/a\nb/" + std::string(5000, 'n') + ".txt";
    FakeResident resident(socketPath(), [&](ResidentConnection& run) {
        run.SendSavedLine(first);
        run.SendSavedLine(second);
        run.SendStatus(0);
    });
    auto launcher =
        Launch({"saved"}, {"QUORVEL_RESIDENT_WAIT_MS=10000", "QUORVEL_SELECTION=primary"});
    const ChildExit end = End(*launcher);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    // The whole log is compared, so any other word printed by the launcher would fail the test.
    EXPECT_EQ(test::ReadFileBytes(root_.path() + "/launcher.log"), first + "\n" + second + "\n");
    EXPECT_EQ(resident.request().selection, "primary");
}

TEST_F(LauncherTest, AReportItDoesNotUnderstandIsAFailure) {
    // A bare status byte: what an instance of the earlier exchange would send.
    FakeResident resident(socketPath(), [](ResidentConnection& run) { run.Send(0); });
    auto launcher = Launch({"old"}, Generous);
    const ChildExit end = End(*launcher);
    EXPECT_EQ(end.code, ResidentLostStatus);
    // After the Go the launcher does not fall back to a cold start, which could carry out the same
    // run twice.
    EXPECT_EQ(WindowProgramArguments(), "(not started)");
}

TEST_F(LauncherTest, AnInstanceThatClosesOnTheMessageGivesAColdStart) {
    // So does an instance of another version: it refuses the message by closing.
    ResidentListener listener;
    ASSERT_EQ(listener.Open(socketPath()), "");
    // Reads the complete message and drops the connection without answering Ready. No Go has been
    // given, so the launcher still owns the run and may start cold.
    std::thread refuser([&listener] {
        pollfd wait{listener.fd(), POLLIN, 0};
        if (::poll(&wait, 1, 20000) == 1) {
            ResidentConnection connection(listener.AcceptFromUser());
            pollfd message{connection.fd(), POLLIN, 0};
            ::poll(&message, 1, 20000);
            EXPECT_EQ(connection.ReadAvailable(), ResidentConnection::Progress::Ready);
        }
    });
    auto launcher = Launch({"refused"}, Generous);
    EXPECT_EQ(End(*launcher).code, WindowProgramStatus);
    EXPECT_EQ(WindowProgramArguments(), "refused\n");
    // The thread holds the listener by reference and must end before it is destroyed.
    refuser.join();
}

// A resident instance in a process of its own that takes connections and never answers, as a
// stopped (SIGSTOP) or stuck one does.
class StoppedResident {
public:
    // `saving`: it holds its lock on this append journal, as in the middle of a save.
    explicit StoppedResident(const std::string& path, const std::string& saving = {}) {
        int ready[2];
        if (::pipe(ready) != 0) {
            throw std::runtime_error("no pipe");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ResidentListener listener;
            // The lock lasts as long as the child keeps the file open, and a stopped process still
            // does.
            const int journal =
                saving.empty() ? -1 : ::open(saving.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            const bool locked = saving.empty() || ::flock(journal, LOCK_EX) == 0;
            const char state = listener.Open(path).empty() && locked ? 'y' : 'n';
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &state, 1);
            // Keeps the child here, so that it does not return into the test program and run the
            // tests a second time.
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        // The parent has closed its own writing end, so a child that dies before reporting gives
        // an end of file here and not an endless wait.
        char state = 'n';
        const bool told = ::read(ready[0], &state, 1) == 1;
        ::close(ready[0]);
        if (!told || state != 'y') {
            throw std::runtime_error("the stand-in resident instance did not listen");
        }
        ::kill(pid_, SIGSTOP);
    }
    ~StoppedResident() {
        // An instance already reaped is left alone, as its process id may belong to another
        // process by now. SIGKILL ends a stopped process too, so the wait after it returns.
        if (!Ended()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    StoppedResident(const StoppedResident&) = delete;
    StoppedResident& operator=(const StoppedResident&) = delete;

    // True once it has ended (it is reaped then); its wait status in `status`.
    bool Ended() {
        // A process can be reaped only once, so the status is kept and later calls answer from it.
        // While the process is alive, even stopped, WNOHANG gives 0 and nothing is stored.
        if (!status_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
            }
        }
        return status_.has_value();
    }
    int status() const { return status_.value_or(0); }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

TEST_F(LauncherTest, AHungInstanceIsEndedAtItsThirdUnansweredStartAndEachStartGoesCold) {
    StoppedResident hung(socketPath());
    // With a hang time of 0 only the number of unanswered starts decides.
    const std::vector<std::string> hungAtOnce{"QUORVEL_RESIDENT_HUNG_MS=0"};
    for (int start = 1; start <= 3; ++start) {
        if (start == 3) {
            EXPECT_FALSE(hung.Ended()) << "ended before its third unanswered start";
        }
        auto launcher = Launch({"start " + std::to_string(start)}, hungAtOnce);
        EXPECT_EQ(End(*launcher).code, WindowProgramStatus) << start;
        EXPECT_EQ(WindowProgramArguments(), "start " + std::to_string(start) + "\n");
    }
    // The launcher waited for it to be gone before it started cold.
    ASSERT_TRUE(hung.Ended());
    EXPECT_TRUE(WIFSIGNALED(hung.status()));
    // A stopped process acts on SIGTERM only once it is continued, while SIGKILL would have ended
    // it as it stood.
    EXPECT_EQ(WTERMSIG(hung.status()), SIGTERM) << "not ended by the polite signal";
    EXPECT_NE(test::ReadFileBytes(root_.path() + "/launcher.log").find("ending it"),
              std::string::npos);
}

TEST_F(LauncherTest, AnInstanceThatOnlyJustWentUnansweredIsLeftRunning) {
    StoppedResident slow(socketPath());
    for (int start = 1; start <= 3; ++start) {
        // Three starts within the time a hang takes: a loaded machine's pause, not a hang.
        auto launcher = Launch({"start"}, {"QUORVEL_RESIDENT_HUNG_MS=600000"});
        EXPECT_EQ(End(*launcher).code, WindowProgramStatus);
    }
    // The same three starts as above, but within a hang time of ten minutes, so the number alone
    // does not end an instance.
    EXPECT_FALSE(slow.Ended());
}

TEST_F(LauncherTest, AnInstanceInTheMiddleOfASaveIsNotEnded) {
    // A large save to a slow disk keeps the instance from answering for as long as it takes.
    fs::create_directories(state() + "/Quorvel");
    StoppedResident saving(socketPath(), journal());
    // One start more than ends a hung instance, and a hang time of 0: the lock on the journal is
    // all that holds the launcher back.
    for (int start = 1; start <= 4; ++start) {
        auto launcher = Launch({"start"}, {"QUORVEL_RESIDENT_HUNG_MS=0"});
        EXPECT_EQ(End(*launcher).code, WindowProgramStatus);
    }
    EXPECT_FALSE(saving.Ended()) << "ended in the middle of a save";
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
    // Both listeners are gone at the brace above, so the path must be free for the next one.
    EXPECT_FALSE(fs::exists(path)) << "the socket outlived its instance";
    ResidentListener again;
    EXPECT_EQ(again.Open(path), "");
}

TEST(ResidentListener, AFolderOthersMayEnterIsRefused) {
    test::TempFolder root;
    fs::create_directories(root.path() + "/quorvel");
    ::chmod((root.path() + "/quorvel").c_str(), 0755);
    ResidentListener listener;
    // Mode 0755 lets other users enter. Any failure text will do; its wording is not part of the
    // rule.
    EXPECT_NE(listener.Open(root.path() + "/quorvel/resident-x:5"), "");
}

} // namespace
} // namespace quorvel
