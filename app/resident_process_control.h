#pragma once

#include "platform/process_control.h"

#include <functional>
#include <thread>
#include <utility>

namespace quorvel {

// The end of a resident instance's run: the window's "end the process" ends the activation
// instead. Only the first end counts; the window goes at once, the rest follows on the event loop.
class ActivationEnd final : public ProcessControl {
public:
    explicit ActivationEnd(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {}

    void Wait(std::chrono::milliseconds duration) override {
        std::this_thread::sleep_for(duration);
    }
    void EndNow() override {
        if (!ended_) {
            ended_ = true;
            onEnd_();
        }
    }
    bool ended() const { return ended_; }

private:
    std::function<void()> onEnd_;
    bool ended_ = false;
};

} // namespace quorvel
