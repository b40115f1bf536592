#pragma once

#include <windows.h>

#include <string>

namespace quorvel::test {

// One variable of this process's environment, which the programs it starts inherit, set for a
// test and taken away after it.
class ScopedEnvironment final {
public:
    ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
        ::SetEnvironmentVariableW(name, value.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() { ::SetEnvironmentVariableW(name_, nullptr); }

private:
    const wchar_t* name_;
};

} // namespace quorvel::test
