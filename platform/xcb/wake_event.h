#pragma once

namespace quorvel {

// An eventfd the worker polls beside the X connection, so a new request or the reader's end
// wakes it without a busy loop.
class WakeEvent final {
public:
    WakeEvent(); // throws std::system_error when the descriptor cannot be made
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;
    ~WakeEvent();

    int Descriptor() const { return fd_; }
    void Signal() const;
    void Clear() const;

private:
    int fd_ = -1;
};

} // namespace quorvel
