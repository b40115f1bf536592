#include "platform/qt/termination_notifier.h"

#include "platform/qt/log_category.h"

#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvel {
namespace {

constexpr int HandledSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int SignalCount = static_cast<int>(std::size(HandledSignals));

// The handlers may only touch these: a descriptor to write, lock-free atomics and plain ints
// set before the handlers are installed. The UI thread reads the other end of the pipe.
int g_signalPipe[2] = {-1, -1};
unsigned g_graceSeconds = 0;
std::atomic<int> g_firstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct SavedAction {
    bool installed = false;
    struct sigaction previous {};
};
SavedAction g_saved[SignalCount];
struct sigaction g_savedAlarm {};

// Async-signal-safe: the default action of `signal`, now.
void DieOf(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    // Blocked while its own handler runs: it lands as soon as the handler returns.
    ::raise(signal);
}

void OnEndingSignal(int signal) {
    const int savedErrno = errno;
    int expected = 0;
    if (!g_firstSignal.compare_exchange_strong(expected, signal)) {
        DieOf(signal); // the second one: the user means it
        errno = savedErrno;
        return;
    }
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
    ::alarm(g_graceSeconds);
    errno = savedErrno;
}

void OnGraceOver(int) {
    const int first = g_firstSignal.load();
    if (first != 0) {
        DieOf(first);
    }
}

struct sigaction ActionFor(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // The handlers do not run inside one another.
    sigemptyset(&action.sa_mask);
    for (const int signal : HandledSignals) {
        sigaddset(&action.sa_mask, signal);
    }
    sigaddset(&action.sa_mask, SIGALRM);
    action.sa_flags = SA_RESTART;
    return action;
}

} // namespace

TerminationNotifier::TerminationNotifier(std::function<void()> onTermination,
                                         std::chrono::seconds grace)
    : onTermination_(std::move(onTermination)) {
    if (g_signalPipe[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) {
        qCWarning(processLog, "termination signals keep their default action: no signal pipe");
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(g_signalPipe[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(g_signalPipe[1], &byte, 1) > 0) {
        }
        onTermination_();
    });
    g_firstSignal.store(0);
    g_graceSeconds = static_cast<unsigned>(std::max<long long>(grace.count(), 1));
    const struct sigaction alarmAction = ActionFor(&OnGraceOver);
    ::sigaction(SIGALRM, &alarmAction, &g_savedAlarm);
    const struct sigaction action = ActionFor(&OnEndingSignal);
    for (int i = 0; i < SignalCount; ++i) {
        struct sigaction current {};
        ::sigaction(HandledSignals[i], nullptr, &current);
        // Whoever started the program asked for this signal to be ignored (nohup, a service
        // manager): honour it.
        if (current.sa_handler == SIG_IGN) {
            continue;
        }
        g_saved[i].installed = ::sigaction(HandledSignals[i], &action, &g_saved[i].previous) == 0;
    }
}

TerminationNotifier::~TerminationNotifier() {
    if (!notifier_) {
        return;
    }
    for (int i = 0; i < SignalCount; ++i) {
        if (g_saved[i].installed) {
            ::sigaction(HandledSignals[i], &g_saved[i].previous, nullptr);
            g_saved[i].installed = false;
        }
    }
    ::alarm(0);
    ::sigaction(SIGALRM, &g_savedAlarm, nullptr);
    g_firstSignal.store(0);
    notifier_.reset();
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
}

} // namespace quorvel
