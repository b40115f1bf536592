#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace quorvel {

// Turns the signals that end a session (SIGTERM at shutdown or logout, SIGHUP when the terminal
// goes, SIGINT) into a call on the UI thread, so the program can leave as its close command
// does, keeping the note, instead of dying where it stands. One notifier per process.
class TerminationNotifier final : public QObject {
public:
    explicit TerminationNotifier(std::function<void()> onTermination);
    ~TerminationNotifier() override;
    TerminationNotifier(const TerminationNotifier&) = delete;
    TerminationNotifier& operator=(const TerminationNotifier&) = delete;

private:
    std::function<void()> onTermination_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace quorvel
