#pragma once

#include "ui/win32/picture/dib_section.h"

#include <windows.h>

namespace quorvel::win32 {

// Writes the two option boxes' words on the skin, where it leaves room for them, at the DPI the
// skin was made for; a word too long for the room ends in an ellipsis.
void DrawSkinWords(DibSection& skin, UINT dpi, const wchar_t* sourceWord,
                   const wchar_t* folderWord);

} // namespace quorvel::win32
