#pragma once

#include "ui/win32/picture/ppm_pixels.h"

#include <windows.h>

namespace quorvel::win32 {

// Owns one 32-bit top-down DIB section and deletes it on every path out.
class DibSection final {
public:
    DibSection() = default;
    // A copy of the pixels; an empty section when GDI has no memory for it.
    explicit DibSection(const BgrxPixels& pixels);
    // A blank picture of the size, to draw on.
    DibSection(int width, int height);
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;
    DibSection(DibSection&& other) noexcept;
    DibSection& operator=(DibSection&& other) noexcept;
    ~DibSection();

    bool Valid() const { return bitmap_ != nullptr; }
    HBITMAP Bitmap() const { return bitmap_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pixels as GDI holds them; GdiFlush() before reading what GDI drew.
    unsigned char* Bits() const { return bits_; }

private:
    HBITMAP bitmap_ = nullptr;
    unsigned char* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

} // namespace quorvel::win32
