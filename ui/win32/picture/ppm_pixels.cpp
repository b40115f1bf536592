#include "ui/win32/picture/ppm_pixels.h"

#include <cstddef>

namespace quorvel::win32 {
namespace {

// The skin is a few hundred pixels a side; this only keeps a damaged header from asking for a
// huge allocation.
constexpr long MaxSide = 16384;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v';
}

// Reads one header number, skipping blanks and '#' comments before it.
std::optional<long> HeaderNumber(std::string_view ppm, std::size_t& at) {
    while (at < ppm.size() && (IsBlank(ppm[at]) || ppm[at] == '#')) {
        if (ppm[at] == '#') {
            while (at < ppm.size() && ppm[at] != '\n') {
                ++at;
            }
        } else {
            ++at;
        }
    }
    long value = 0;
    const std::size_t start = at;
    while (at < ppm.size() && ppm[at] >= '0' && ppm[at] <= '9' && at - start < 6) {
        value = value * 10 + (ppm[at] - '0');
        ++at;
    }
    if (at == start || (at < ppm.size() && !IsBlank(ppm[at]))) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<BgrxPixels> PixelsFromPpm(std::string_view ppm) {
    if (ppm.size() < 2 || ppm[0] != 'P' || ppm[1] != '6') {
        return std::nullopt;
    }
    std::size_t at = 2;
    const auto width = HeaderNumber(ppm, at);
    const auto height = width ? HeaderNumber(ppm, at) : std::nullopt;
    const auto maximum = height ? HeaderNumber(ppm, at) : std::nullopt;
    if (!maximum || *maximum != 255 || *width < 1 || *height < 1 || *width > MaxSide ||
        *height > MaxSide || at >= ppm.size()) {
        return std::nullopt;
    }
    ++at; // the one blank that ends the header
    const auto count = static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height);
    if (ppm.size() - at < count * 3) {
        return std::nullopt;
    }
    BgrxPixels pixels;
    pixels.width = static_cast<int>(*width);
    pixels.height = static_cast<int>(*height);
    pixels.bytes.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* rgb = ppm.data() + at + i * 3;
        pixels.bytes[i * 4 + 0] = static_cast<std::uint8_t>(rgb[2]);
        pixels.bytes[i * 4 + 1] = static_cast<std::uint8_t>(rgb[1]);
        pixels.bytes[i * 4 + 2] = static_cast<std::uint8_t>(rgb[0]);
        pixels.bytes[i * 4 + 3] = 0;
    }
    return pixels;
}

} // namespace quorvel::win32
