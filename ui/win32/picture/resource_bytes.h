#pragma once

#include <string_view>

namespace quorvel::win32 {

// The bytes of one RCDATA resource of this program, by its name; empty when there is none.
// A resource stays mapped for the process's life, so the view never dangles.
std::string_view ResourceBytes(const wchar_t* name);

} // namespace quorvel::win32
