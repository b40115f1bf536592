#include "ui/win32/picture/dib_section.h"

#include <cstring>
#include <utility>

namespace quorvel::win32 {

DibSection::DibSection(int width, int height) {
    if (width < 1 || height < 1) {
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap_ == nullptr) {
        return;
    }
    bits_ = static_cast<unsigned char*>(bits);
    width_ = width;
    height_ = height;
}

DibSection::DibSection(const BgrxPixels& pixels) : DibSection(pixels.width, pixels.height) {
    if (Valid()) {
        std::memcpy(bits_, pixels.bytes.data(), pixels.bytes.size());
    }
}

DibSection::DibSection(DibSection&& other) noexcept
    : bitmap_(std::exchange(other.bitmap_, nullptr)), bits_(std::exchange(other.bits_, nullptr)),
      width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)) {}

DibSection& DibSection::operator=(DibSection&& other) noexcept {
    if (this != &other) {
        if (bitmap_ != nullptr) {
            ::DeleteObject(bitmap_);
        }
        bitmap_ = std::exchange(other.bitmap_, nullptr);
        bits_ = std::exchange(other.bits_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

DibSection::~DibSection() {
    if (bitmap_ != nullptr) {
        ::DeleteObject(bitmap_);
    }
}

} // namespace quorvel::win32
