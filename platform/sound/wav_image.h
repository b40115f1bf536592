#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quorvel {

// Where the samples of a RIFF WAVE file image sit, and their form. Only plain PCM is taken.
struct WavImage {
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    // The sample bytes: whole frames only, inside the image.
    std::size_t dataOffset = 0;
    std::size_t dataSize = 0;
};

// Reads the "fmt " and "data" chunks of a WAV image, skipping any others. Gives nothing for an
// image that is not PCM with 8 or 16 bits in 1 or 2 channels, or whose chunks are cut short; a
// "data" chunk that claims more bytes than the image holds is cut to what is there.
std::optional<WavImage> ParseWavImage(std::span<const std::byte> image);

} // namespace quorvel
