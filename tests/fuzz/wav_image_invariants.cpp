/*
 * Hands arbitrary bytes to the WAV reader and, when it accepts them, holds its answer against the
 * bytes themselves. A refusal is a fine outcome for any input, so the rules apply only to an
 * accepted image.
 */
#include "tests/fuzz/wav_image_invariants.h"

#include "platform/sound/wav_image.h"

#include <cstddef>
#include <cstring>
#include <span>

namespace quorvel::fuzz {

std::string BrokenWavImageInvariant(std::string_view input) {
    const std::span<const std::byte> image(reinterpret_cast<const std::byte*>(input.data()),
                                           input.size());
    const std::optional<WavImage> wav = ParseWavImage(image);
    if (!wav) {
        return {};
    }
    if (input.size() < 12 || std::memcmp(input.data(), "RIFF", 4) != 0 ||
        std::memcmp(input.data() + 8, "WAVE", 4) != 0) {
        return "ParseWavImage took an image that is not RIFF WAVE";
    }
    if ((wav->channels != 1 && wav->channels != 2) ||
        (wav->bitsPerSample != 8 && wav->bitsPerSample != 16)) {
        return "ParseWavImage took a form other than 8 or 16 bits in 1 or 2 channels";
    }
    // Compared by subtraction, since an offset plus a size could wrap round; the first half keeps
    // the subtraction from going below zero.
    if (wav->dataOffset > input.size() || wav->dataSize > input.size() - wav->dataOffset) {
        return "ParseWavImage's samples lie outside the image";
    }
    if (wav->dataOffset < 12) {
        return "ParseWavImage's samples overlap the RIFF header";
    }
    // 16 bits in 2 channels make a frame of 4 bytes.
    const std::size_t frame = std::size_t{wav->channels} * (wav->bitsPerSample / 8U);
    if (wav->dataSize % frame != 0) {
        return "ParseWavImage's samples end inside a frame";
    }
    return {};
}

} // namespace quorvel::fuzz
