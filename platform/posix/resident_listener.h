#pragma once

#include "platform/posix/resident_protocol.h"

#include <string>
#include <string_view>

namespace quorvel {

// The resident instance's socket: one per user and display, in a folder of the runtime folder
// that only this user may enter. A lock file beside the socket lets one instance serve a display;
// a socket a dead instance left is replaced.
class ResidentListener {
public:
    ResidentListener() = default;
    ResidentListener(const ResidentListener&) = delete;
    ResidentListener& operator=(const ResidentListener&) = delete;
    ~ResidentListener(); // the socket is removed: the next launcher starts cold at once

    // Listens at `path`; an empty text, or why it cannot.
    std::string Open(const std::string& path);
    int fd() const { return fd_; }

    // A waiting connection from this user, non-blocking; -1 when none waits. Another user's
    // connection is closed unanswered. An instance that accepts is alive: what launchers wrote
    // down about it going unanswered (UnansweredPath) is cleared.
    int AcceptFromUser() const;

    // Beside the socket: the launchers' record of starts this instance did not answer.
    static std::string UnansweredPath(const std::string& socketPath);

private:
    std::string path_;
    std::string unansweredPath_;
    int fd_ = -1;
    int lockFd_ = -1;
};

// One launcher's side of the exchange in resident_protocol.h, read as its bytes arrive.
class ResidentConnection {
public:
    enum class Progress {
        Waiting,  // nothing to do until more bytes arrive
        Ready,    // the message is complete: answer Ready
        Go,       // the launcher handed the run over
        EndAsked, // the launcher took an ending signal during the run
        Closed,   // the launcher is gone
        Refused,  // not our exchange: drop the connection
    };

    struct Request {
        std::string sourceText;
        std::string workingFolder;
        std::string display;
        std::string activationToken;
        std::string startupId;
        std::string selection;
    };

    explicit ResidentConnection(int fd) : fd_(fd) {}
    ResidentConnection(const ResidentConnection&) = delete;
    ResidentConnection& operator=(const ResidentConnection&) = delete;
    ~ResidentConnection();

    int fd() const { return fd_; }
    // Reads what has arrived without blocking and says what it means.
    Progress ReadAvailable();
    const Request& request() const { return request_; }
    // False when the launcher is gone.
    bool Send(unsigned char byte) const;
    // The report's frames (resident_protocol.h). False when the launcher is gone or takes
    // nothing for a second.
    bool SendSavedLine(std::string_view line) const;
    bool SendStatus(unsigned char status) const;

private:
    enum class Phase { Message, AwaitingGo, Running };

    bool SendAll(const char* bytes, std::size_t length) const;

    int fd_;
    Phase phase_ = Phase::Message;
    std::string bytes_;
    Request request_;
};

} // namespace quorvel
