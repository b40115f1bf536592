/*
 * Blocks the calling thread for a wait, and ends the process without returning.
 */
#pragma once

#include "platform/process_control.h"

namespace quorvel {

class Win32ProcessControl final : public ProcessControl {
public:
    void Wait(std::chrono::milliseconds duration) override;
    [[noreturn]] void EndNow() override;
};

} // namespace quorvel
