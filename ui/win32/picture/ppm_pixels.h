#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::win32 {

// A picture as a DIB section takes it: rows from the top, four bytes a pixel (blue, green, red,
// and an unused byte).
struct BgrxPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes; // width * height * 4
};

// The pixels of a binary PPM ("P6", a maximum of 255) as the skin is built in; nothing for any
// other form or for bytes cut short, so a damaged resource shows the plain background instead of
// garbage or a read past its end.
std::optional<BgrxPixels> PixelsFromPpm(std::string_view ppm);

} // namespace quorvel::win32
