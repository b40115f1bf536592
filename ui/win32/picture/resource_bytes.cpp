#include "ui/win32/picture/resource_bytes.h"

#include "platform/win32/win32_resource_bytes.h"

namespace quorvel::win32 {

std::string_view ResourceBytes(const wchar_t* name) {
    return Win32ResourceBytes(nullptr, name, MAKEINTRESOURCEW(10)); // RT_RCDATA
}

} // namespace quorvel::win32
