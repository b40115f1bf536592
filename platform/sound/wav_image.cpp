/*
 * Finds the PCM samples in a WAV image held in memory, without copying them. The parser checks the
 * twelve-byte header, then walks the chunks in file order: the format chunk must come first, and
 * the first data chunk ends the walk. The small readers check no bounds, so the parser proves the
 * bytes are there before each call.
 */
#include "platform/sound/wav_image.h"

#include <cstring>
#include <string_view>

namespace quorvel {
namespace {

constexpr std::size_t ChunkHeader = 8;
constexpr std::size_t PcmFormatSize = 16;

// Built byte by byte as little-endian, so neither the host's byte order nor alignment matters.
std::uint32_t ReadU32(std::span<const std::byte> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t ReadU16(std::span<const std::byte> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned>(bytes[at]) |
                                      static_cast<unsigned>(bytes[at + 1]) << 8);
}

bool TagIs(std::span<const std::byte> bytes, std::size_t at, std::string_view tag) {
    return std::memcmp(bytes.data() + at, tag.data(), 4) == 0;
}

} // namespace

std::optional<WavImage> ParseWavImage(std::span<const std::byte> image) {
    if (image.size() < 12 || !TagIs(image, 0, "RIFF") || !TagIs(image, 8, "WAVE")) {
        return std::nullopt;
    }
    WavImage result;
    bool haveFormat = false;
    std::size_t at = 12;
    // `at` never exceeds the image size here, so the unsigned subtraction cannot wrap.
    while (image.size() - at >= ChunkHeader) {
        const std::size_t size = ReadU32(image, at + 4);
        const std::size_t body = at + ChunkHeader;
        const std::size_t left = image.size() - body;
        if (TagIs(image, at, "fmt ")) {
            if (size < PcmFormatSize || left < PcmFormatSize) {
                return std::nullopt;
            }
            const std::uint16_t formatTag = ReadU16(image, body);
            result.channels = ReadU16(image, body + 2);
            result.sampleRate = ReadU32(image, body + 4);
            const std::uint16_t blockAlign = ReadU16(image, body + 12);
            result.bitsPerSample = ReadU16(image, body + 14);
            const bool pcm = formatTag == 1;
            // For 16-bit stereo, blockAlign must be 2 * 16 / 8 = 4.
            const bool shape = (result.channels == 1 || result.channels == 2) &&
                               (result.bitsPerSample == 8 || result.bitsPerSample == 16) &&
                               result.sampleRate > 0 &&
                               blockAlign == result.channels * result.bitsPerSample / 8;
            if (!pcm || !shape) {
                return std::nullopt;
            }
            haveFormat = true;
        } else if (TagIs(image, at, "data")) {
            // Without a format the frame size below would be 0, and the remainder would divide by
            // it.
            if (!haveFormat) {
                return std::nullopt;
            }
            const std::size_t frame = result.channels * result.bitsPerSample / 8u;
            const std::size_t taken = size < left ? size : left;
            result.dataOffset = body;
            // With 4-byte frames, a claim of 4000 and 10 bytes left, 10 are taken and 8 kept.
            result.dataSize = taken - taken % frame;
            return result;
        }
        if (size > left) {
            return std::nullopt;
        }
        // Chunks are padded to an even length.
        at = body + size + (size % 2);
        // An odd chunk ending exactly at the image's end, with no pad byte, puts `at` one past it.
        if (at > image.size()) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace quorvel
