/*
 * Checks that one Win32InstanceLock object at a time can hold a name, that destroying the holder
 * frees it, and that different names do not exclude each other. All the objects live in one
 * process, so the lock must also exclude within a process.
 */
#include "platform/win32/win32_instance_lock.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

// The process id keeps test runs in the same session from blocking each other.
std::wstring UniqueName(const wchar_t* what) {
    return std::wstring(L"Local\\Quorvel.Test.") + what + L"." +
           std::to_wstring(::GetCurrentProcessId());
}

TEST(Win32InstanceLockTest, LetsOneHolderThrough) {
    Win32InstanceLock first(UniqueName(L"One"));
    Win32InstanceLock second(UniqueName(L"One"));
    EXPECT_TRUE(first.TryAcquire());
    EXPECT_TRUE(first.TryAcquire()); // asking again keeps it
    EXPECT_FALSE(second.TryAcquire());
}

TEST(Win32InstanceLockTest, IsFreeAgainOnceTheHolderIsGone) {
    {
        Win32InstanceLock first(UniqueName(L"Gone"));
        ASSERT_TRUE(first.TryAcquire());
    }
    Win32InstanceLock next(UniqueName(L"Gone"));
    EXPECT_TRUE(next.TryAcquire());
}

TEST(Win32InstanceLockTest, LocksAreApartByName) {
    Win32InstanceLock first(UniqueName(L"A"));
    Win32InstanceLock other(UniqueName(L"B"));
    EXPECT_TRUE(first.TryAcquire());
    EXPECT_TRUE(other.TryAcquire());
}

} // namespace
} // namespace quorvel
