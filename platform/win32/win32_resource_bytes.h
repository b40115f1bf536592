#pragma once

#include <windows.h>

#include <string_view>

namespace quorvel {

// The bytes of one resource of `module` (this program when null), by its name and type; empty
// when there is none. A resource stays mapped for the module's life, so the view never dangles.
std::string_view Win32ResourceBytes(HMODULE module, const wchar_t* name, const wchar_t* type);

} // namespace quorvel
