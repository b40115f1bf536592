#pragma once

#include "platform/process_control.h"

namespace quorvel {

class PosixProcessControl final : public ProcessControl {
public:
    // The exit code of a sanitizer build's run that leaked, LeakSanitizer's own.
    static constexpr int LeakExitCode = 23;

    void Wait(std::chrono::milliseconds duration) override;
    [[noreturn]] void EndNow() override;
};

} // namespace quorvel
