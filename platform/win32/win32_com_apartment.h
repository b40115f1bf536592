#pragma once

#include <objbase.h>

namespace quorvel {

// COM, apartment-threaded, on this thread for the object's life, as the shell's dialogs and
// ShellExecuteEx ask for. A thread that has COM already keeps it as it was: the call is counted
// and given back. Not movable: it belongs to the thread and the scope that made it.
class ComApartment final {
public:
    ComApartment()
        : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (SUCCEEDED(result_)) {
            ::CoUninitialize();
        }
    }

    // False when the thread had COM in another model: the caller goes on in that one.
    bool Joined() const { return SUCCEEDED(result_); }

private:
    HRESULT result_;
};

} // namespace quorvel
