#pragma once

#include "ui/logic/window_keys.h"

#include <windows.h>

#include <string>

namespace quorvel::win32 {

// A chord as Windows writes it in menus and tool tips: "Ctrl+Shift+V", "F1".
std::wstring KeyName(const KeyChord& chord);
// The chord as an accelerator entry running `command`.
ACCEL AcceleratorOf(const KeyChord& chord, WORD command);

} // namespace quorvel::win32
