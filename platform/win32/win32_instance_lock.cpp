#include "platform/win32/win32_instance_lock.h"

#include <utility>

namespace quorvel {

Win32InstanceLock::Win32InstanceLock(std::wstring name) : name_(std::move(name)) {}

bool Win32InstanceLock::TryAcquire() {
    if (mutex_.Valid()) {
        return true;
    }
    Win32Handle mutex(::CreateMutexW(nullptr, FALSE, name_.c_str()));
    if (!mutex.Valid()) {
        // ERROR_ACCESS_DENIED: another user's instance holds the name in this session.
        return ::GetLastError() != ERROR_ACCESS_DENIED;
    }
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        return false;
    }
    mutex_ = std::move(mutex);
    return true;
}

} // namespace quorvel
