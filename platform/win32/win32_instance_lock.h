#pragma once

#include "platform/instance_lock.h"
#include "platform/win32/win32_handle.h"

#include <string>

namespace quorvel {

// Lets one running instance per session through: a named mutex, which the kernel destroys
// with its last handle, so a killed instance never blocks the next start.
class Win32InstanceLock final : public InstanceLock {
public:
    // "Local\Quorvel.Instance" for the program; tests pass names of their own.
    static constexpr const wchar_t* DefaultName = L"Local\\Quorvel.Instance";

    explicit Win32InstanceLock(std::wstring name = DefaultName);

    // True when this process now holds the lock; false only when another holder has it. A mutex
    // that cannot be made at all lets the start go on: refusing would keep the program from
    // ever starting.
    bool TryAcquire() override;

private:
    std::wstring name_;
    Win32Handle mutex_;
};

} // namespace quorvel
