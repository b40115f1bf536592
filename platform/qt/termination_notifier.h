#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace quorvel {

// Turns the signals that end a session (SIGTERM at shutdown or logout, SIGHUP when the terminal
// goes, SIGINT) into a call on the UI thread, so the program can leave as its close command
// does, keeping the note, instead of dying where it stands. Only the first signal is graceful:
// a second one, or the first once `grace` has passed without the process ending (the UI thread
// may be stuck in a file that does not open), ends the process with the signal's default
// action, so a stuck run never keeps its single-instance lock. A signal that was ignored when
// the program started (nohup) stays ignored. One notifier per process.
class TerminationNotifier final : public QObject {
public:
    static constexpr std::chrono::seconds DefaultGrace{3};

    explicit TerminationNotifier(std::function<void()> onTermination,
                                 std::chrono::seconds grace = DefaultGrace);
    ~TerminationNotifier() override;
    TerminationNotifier(const TerminationNotifier&) = delete;
    TerminationNotifier& operator=(const TerminationNotifier&) = delete;

private:
    std::function<void()> onTermination_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace quorvel
