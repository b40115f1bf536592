/*
 * Looks up a resource in a loaded module and returns a view straight onto its mapped bytes, so
 * nothing is copied and the caller frees nothing.
 */
#include "platform/win32/win32_resource_bytes.h"

namespace quorvel {

std::string_view Win32ResourceBytes(HMODULE module, const wchar_t* name, const wchar_t* type) {
    if (module == nullptr) {
        module = ::GetModuleHandleW(nullptr);
    }
    HRSRC found = ::FindResourceW(module, name, type);
    if (found == nullptr) {
        return {};
    }
    HGLOBAL loaded = ::LoadResource(module, found);
    const DWORD size = ::SizeofResource(module, found);
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    // A resource of zero length gives the same empty view as one that fails to load.
    if (bytes == nullptr || size == 0) {
        return {};
    }
    return {static_cast<const char*>(bytes), size};
}

} // namespace quorvel
