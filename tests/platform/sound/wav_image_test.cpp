/*
 * Builds small WAV images in memory and checks that ParseWavImage either finds the format and the
 * place of the samples or refuses the image. The helpers nest: U16 and U32 make the numbers, Chunk
 * wraps a body, Format makes the format chunk and Riff puts the outer header round them all. Cases
 * joins these into good, cut and malformed images, each with the result it must give, and one
 * parameterized test runs through them.
 */
#include "platform/sound/wav_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// Least significant byte first, as RIFF stores numbers: 22050 is 0x5622 and becomes 22 56 00 00.
std::string U32(std::uint32_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

std::string U16(std::uint16_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

std::string Chunk(const std::string& tag, const std::string& body) {
    std::string chunk = tag + U32(static_cast<std::uint32_t>(body.size())) + body;
    // RIFF chunks start at even offsets. The padding byte is not counted in the size field: "abc"
    // is stored with size 3 but takes 8 + 3 + 1 = 12 bytes.
    if (body.size() % 2 != 0) {
        chunk += '\0';
    }
    return chunk;
}

std::string Format(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits) {
    // Bytes in one frame: one channel of 16 bits gives 2, and so a byte rate of 44100.
    const auto align = static_cast<std::uint16_t>(channels * bits / 8);
    return Chunk("fmt ", U16(tag) + U16(channels) + U32(22050) + U32(22050u * align) + U16(align) +
                             U16(bits));
}

std::string Riff(const std::string& chunks) {
    // The outer size counts "WAVE" and the chunks, but not "RIFF" or the size field itself.
    return "RIFF" + U32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

struct ImageCase {
    const char* label;
    std::string image;
    // Nothing when the image must be refused.
    std::optional<WavImage> expected;
};

void PrintTo(const ImageCase& c, std::ostream* out) {
    *out << c.label;
}

WavImage Expect(std::uint16_t channels, std::uint16_t bits, std::size_t offset, std::size_t size) {
    return WavImage{channels, 22050, bits, offset, size};
}

// Samples right after the format chunk start at 12 + 24 + 8 = 44. In otherChunksSkipped the 18
// bytes of the list and the 12 of the padded odd chunk move them to 74.
std::vector<ImageCase> Cases() {
    const std::string mono16 = Format(1, 1, 16);
    const std::string list = Chunk("LIST", "INFOISFTab");
    // The data chunk claims 100 bytes while only 10 follow, so it is written by hand: Chunk would
    // store the true size.
    std::string cutData = Riff(mono16 + "data" + U32(100) + std::string(10, 'x'));
    return {
        {"mono16", Riff(mono16 + Chunk("data", std::string(6, 'x'))), Expect(1, 16, 44, 6)},
        {"stereo8", Riff(Format(1, 2, 8) + Chunk("data", "abcd")), Expect(2, 8, 44, 4)},
        {"otherChunksSkipped", Riff(list + mono16 + Chunk("odd ", "abc") + Chunk("data", "xxxx")),
         Expect(1, 16, 44 + list.size() + 12, 4)},
        {"dataCutToTheImage", cutData, Expect(1, 16, 44, 10)},
        {"dataCutToWholeFrames", Riff(mono16 + Chunk("data", "abc")), Expect(1, 16, 44, 2)},
        {"emptyData", Riff(mono16 + Chunk("data", "")), Expect(1, 16, 44, 0)},
        {"notRiff", "RIFX" + Riff(mono16).substr(4), std::nullopt},
        {"notWave", Riff(mono16).replace(8, 4, "AVI "), std::nullopt},
        {"floatSamples", Riff(Format(3, 1, 16) + Chunk("data", "xx")), std::nullopt},
        {"24BitSamples", Riff(Format(1, 1, 24) + Chunk("data", "xxx")), std::nullopt},
        {"dataBeforeFormat", Riff(Chunk("data", "xx") + mono16), std::nullopt},
        {"noData", Riff(mono16), std::nullopt},
        {"formatCutShort", Riff("fmt " + U32(16) + std::string(6, '\1')), std::nullopt},
        {"chunkPastTheEnd", Riff(mono16 + "LIST" + U32(0xFFFFFFF0u) + "ab"), std::nullopt},
        {"empty", "", std::nullopt},
    };
}

class WavImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(WavImageTest, FindsTheSamplesOrRefuses) {
    const ImageCase& c = GetParam();
    const auto parsed = ParseWavImage(std::as_bytes(std::span(c.image.data(), c.image.size())));
    // Stops here on a mismatch, as the lines below read both optionals.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value());
    if (!parsed) {
        return;
    }
    EXPECT_EQ(parsed->channels, c.expected->channels);
    EXPECT_EQ(parsed->sampleRate, c.expected->sampleRate);
    EXPECT_EQ(parsed->bitsPerSample, c.expected->bitsPerSample);
    EXPECT_EQ(parsed->dataOffset, c.expected->dataOffset);
    EXPECT_EQ(parsed->dataSize, c.expected->dataSize);
}

INSTANTIATE_TEST_SUITE_P(Images, WavImageTest, ::testing::ValuesIn(Cases()),
                         [](const auto& test_info) { return std::string(test_info.param.label); });

} // namespace
} // namespace quorvel
