// quorvel, the program the hotkey runs. When a resident instance serves this display and answers
// at once, it hands the run over and waits for the run's end; otherwise it becomes the window
// program by exec, so a start without a resident instance costs one failed connect. It links
// only the C library: loading Qt is what a resident instance saves.

#include "launcher/unanswered_resident.h"
#include "platform/posix/resident_protocol.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace {

namespace resident = quorvel::resident;

// How long a resident instance may take to answer before the start goes on cold.
constexpr int DefaultWaitMilliseconds = 5;
// The launcher's own status when the resident instance went away during the run.
constexpr int ResidentLostStatus = 70;
constexpr int ExecFailedStatus = 127;

char g_windowProgram[4096];
char g_sourceText[resident::MaxMessageBytes];
char g_workingFolder[4096];
char g_message[resident::MaxMessageBytes];
char g_report[resident::SavedLineHeaderBytes + resident::MaxSavedLineBytes];

volatile sig_atomic_t g_endingSignal = 0;

void NoteEndingSignal(int signalNumber) {
    g_endingSignal = signalNumber;
}

// quorvel-window beside this program, found through /proc so that a link to the launcher works.
const char* WindowProgram() {
    const ssize_t length =
        ::readlink("/proc/self/exe", g_windowProgram, sizeof g_windowProgram - 1);
    constexpr char WindowProgramName[] = "/quorvel-window";
    if (length <= 0 ||
        static_cast<std::size_t>(length) + sizeof WindowProgramName > sizeof g_windowProgram) {
        return "quorvel-window";
    }
    g_windowProgram[length] = '\0';
    char* slash = std::strrchr(g_windowProgram, '/');
    if (slash == nullptr) {
        return "quorvel-window";
    }
    std::memcpy(slash, WindowProgramName, sizeof WindowProgramName);
    return g_windowProgram;
}

[[noreturn]] void BecomeWindowProgram(char** argv) {
    const char* program = WindowProgram();
    if (std::strchr(program, '/') != nullptr) {
        ::execv(program, argv);
    } else {
        ::execvp(program, argv);
    }
    std::fprintf(stderr, "quorvel: cannot start %s: %s\n", program, std::strerror(errno));
    std::_Exit(ExecFailedStatus);
}

int WaitMilliseconds() {
    const char* text = std::getenv("QUORVEL_RESIDENT_WAIT_MS");
    if (text == nullptr || *text == '\0') {
        return DefaultWaitMilliseconds;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 1 || value > 60000) {
        return DefaultWaitMilliseconds;
    }
    return static_cast<int>(value);
}

long long NowMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Every argument joined with single spaces, as the window program reads them; false when the
// text would not fit a message.
bool JoinArguments(int argc, char** argv, std::size_t& length) {
    length = 0;
    for (int i = 1; i < argc; ++i) {
        const std::size_t size = std::strlen(argv[i]);
        if (length + size + 1 >= sizeof g_sourceText) {
            return false;
        }
        if (i > 1) {
            g_sourceText[length++] = ' ';
        }
        std::memcpy(g_sourceText + length, argv[i], size);
        length += size;
    }
    return true;
}

const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

// Waits for `events` on `fd` until `deadline`; false when the time ran out or the wait failed.
bool WaitFor(int fd, short events, long long deadline) {
    for (;;) {
        const long long left = deadline - NowMilliseconds();
        if (left <= 0) {
            return false;
        }
        pollfd wait{fd, events, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

enum class HandOverResult {
    Handed,     // told to go: the run is the resident instance's now
    Unanswered, // it took the connection but said nothing within the wait
    Failed,     // refused, closed, or not this user's
};

// The peer's user: a socket another user put in place (a runtime folder others may write to)
// gets no source text.
bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::geteuid();
}

// Sends the message and takes the resident instance's Ready within the wait, then tells it to go.
HandOverResult HandOver(int fd, std::size_t length, long long deadline) {
    if (!PeerIsThisUser(fd)) {
        return HandOverResult::Failed;
    }
    std::size_t sent = 0;
    while (sent < length) {
        const ssize_t wrote = ::send(fd, g_message + sent, length - sent, MSG_NOSIGNAL);
        if (wrote > 0) {
            sent += static_cast<std::size_t>(wrote);
        } else if (wrote < 0 && errno == EINTR) {
            continue;
        } else if (wrote < 0 && errno == EAGAIN) {
            if (!WaitFor(fd, POLLOUT, deadline)) {
                return HandOverResult::Unanswered;
            }
        } else {
            return HandOverResult::Failed;
        }
    }
    unsigned char answer = 0;
    for (;;) {
        if (!WaitFor(fd, POLLIN, deadline)) {
            return HandOverResult::Unanswered;
        }
        const ssize_t got = ::recv(fd, &answer, 1, 0);
        if (got == 1) {
            break;
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        // Closed unanswered: an instance of another version refuses the message so.
        return HandOverResult::Failed;
    }
    const unsigned char go = resident::Go;
    return answer == resident::Ready && ::send(fd, &go, 1, MSG_NOSIGNAL) == 1
               ? HandOverResult::Handed
               : HandOverResult::Failed;
}

// A save's line on standard output, as the window program prints it. A reader that went away
// costs the line only (SIGPIPE is ignored once the run is handed over).
void PrintSavedLine(std::string_view line) {
    char end = '\n';
    iovec parts[2] = {{const_cast<char*>(line.data()), line.size()}, {&end, 1}};
    std::size_t left = line.size() + 1;
    int first = 0;
    while (left > 0) {
        const ssize_t wrote = ::writev(STDOUT_FILENO, parts + first, 2 - first);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return;
        }
        left -= static_cast<std::size_t>(wrote);
        auto done = static_cast<std::size_t>(wrote);
        while (first < 2 && done >= parts[first].iov_len) {
            done -= parts[first].iov_len;
            ++first;
        }
        if (first < 2) {
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + done;
            parts[first].iov_len -= done;
        }
    }
}

// What has arrived of the report, frame by frame: the lines printed, the status once it is
// there; -1 while more is to come.
int TakeReport(std::size_t& used) {
    for (;;) {
        const resident::ReportFrame frame = resident::ParseReportFrame({g_report, used});
        switch (frame.part) {
        case resident::ReportPart::NeedMore:
            return -1;
        case resident::ReportPart::Refused:
            std::fputs("quorvel: the resident instance's report is not understood\n", stderr);
            return ResidentLostStatus;
        case resident::ReportPart::Status:
            return frame.status;
        case resident::ReportPart::SavedLine:
            PrintSavedLine(frame.line);
            std::memmove(g_report, g_report + frame.length, used - frame.length);
            used -= frame.length;
            break;
        }
    }
}

// The run belongs to the resident instance now: print what it reports and wait for its status.
// An ending signal is passed on, so the window leaves as a cold start's window would on it.
int AwaitRun(int fd, const sigset_t& unblocked) {
    bool passedOn = false;
    std::size_t used = 0;
    for (;;) {
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::ppoll(&wait, 1, nullptr, &unblocked);
        if (ready < 0 && errno == EINTR) {
            if (g_endingSignal != 0 && !passedOn) {
                const unsigned char end = resident::EndAsked;
                passedOn = ::send(fd, &end, 1, MSG_NOSIGNAL) == 1;
            } else if (g_endingSignal != 0) {
                // A second signal ends the launcher at once, as it would the program.
                ::signal(g_endingSignal, SIG_DFL);
                ::raise(g_endingSignal);
            }
            continue;
        }
        if (ready < 0) {
            return ResidentLostStatus;
        }
        const ssize_t got = ::recv(fd, g_report + used, sizeof g_report - used, MSG_DONTWAIT);
        if (got > 0) {
            used += static_cast<std::size_t>(got);
            if (const int status = TakeReport(used); status >= 0) {
                return status;
            }
            continue;
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        std::fputs("quorvel: the resident instance ended during the run\n", stderr);
        return ResidentLostStatus;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--resident") == 0) {
        BecomeWindowProgram(argv);
    }
    char socketPath[sizeof(sockaddr_un::sun_path)];
    std::size_t sourceLength = 0;
    if (!resident::ResidentSocketPath(std::getenv("XDG_RUNTIME_DIR"),
                                      std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"),
                                      socketPath, sizeof socketPath) ||
        !JoinArguments(argc, argv, sourceLength) ||
        ::getcwd(g_workingFolder, sizeof g_workingFolder) == nullptr) {
        BecomeWindowProgram(argv);
    }
    const char* wayland = Environment("WAYLAND_DISPLAY");
    const resident::Activation activation{{g_sourceText, sourceLength},
                                          g_workingFolder,
                                          *wayland != '\0' ? wayland : Environment("DISPLAY"),
                                          Environment("XDG_ACTIVATION_TOKEN"),
                                          Environment("DESKTOP_STARTUP_ID"),
                                          Environment("QUORVEL_SELECTION")};
    const std::size_t length = resident::EncodeActivation(activation, g_message, sizeof g_message);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (length == 0 || fd < 0) {
        BecomeWindowProgram(argv);
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath, std::strlen(socketPath) + 1);
    const long long deadline = NowMilliseconds() + WaitMilliseconds();

    // The ending signals wait, blocked, until the run is handed over: before that they end the
    // launcher as they would the program, after it they are passed on.
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&ending, signalNumber);
    }
    sigset_t unblocked;
    ::sigprocmask(SIG_BLOCK, &ending, &unblocked);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API's own form
    const HandOverResult handOver =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            ? HandOverResult::Failed
            : HandOver(fd, length, deadline);
    if (handOver != HandOverResult::Handed) {
        if (handOver == HandOverResult::Unanswered) {
            quorvel::launcher::NoteUnanswered(socketPath, fd);
        }
        ::close(fd);
        ::sigprocmask(SIG_SETMASK, &unblocked, nullptr);
        BecomeWindowProgram(argv);
    }
    ::signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = NoteEndingSignal;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction previous {};
        ::sigaction(signalNumber, nullptr, &previous);
        // A signal ignored at the start (nohup) stays ignored.
        if (previous.sa_handler != SIG_IGN) {
            ::sigaction(signalNumber, &action, nullptr);
        }
    }
    return AwaitRun(fd, unblocked);
}
