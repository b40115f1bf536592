// The two embedded cues, read from the program's resources as the player reads them.
#include "resources/resource_paths.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>

namespace quorvel {
namespace {

// What a cue file is expected to hold. dataBytes counts the samples alone, without the header or a
// pad byte.
struct CueForm {
    const char* name;
    int bitsPerSample;
    int dataBytes;
};

void PrintTo(const CueForm& form, std::ostream* out) {
    *out << form.name << " (" << form.bitsPerSample << "-bit, " << form.dataBytes << " bytes)";
}

// Reads four bytes, lowest first: 22 56 00 00 in hex gives 0x5622, which is 22050. The top byte is
// widened to unsigned before the shift, as a value of 0x80 or more would not fit in an int. There
// is no bounds check, so callers make sure of the size first.
std::uint32_t U32(const QByteArray& bytes, int at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

int U16(const QByteArray& bytes, int at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return p[0] | p[1] << 8;
}

// The sample at a frame, scaled so that full scale is 32768 for both widths.
int Sample(const QByteArray& bytes, const CueForm& form, int frame) {
    // The samples start after 12 bytes of RIFF header, 24 of the format chunk and 8 of the data
    // chunk's header.
    constexpr int kData = 44;
    // 8-bit samples are unsigned with silence at 128, so 128 becomes 0, 0 becomes -32768 and 255
    // becomes 32512.
    if (form.bitsPerSample == 8) {
        return (static_cast<unsigned char>(bytes[kData + frame]) - 128) * 256;
    }
    // The cast restores the sign: 0xFFFF is read as 65535 and becomes -1.
    return static_cast<std::int16_t>(U16(bytes, kData + 2 * frame));
}

class CueFileTest : public ::testing::TestWithParam<CueForm> {
protected:
    void SetUp() override {
        QFile file(resources::CuePath(QString::fromLatin1(GetParam().name)));
        // A fatal failure here skips the test body, so no test goes on with an empty buffer.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes_ = file.readAll();
    }
    QByteArray bytes_;
};

TEST_P(CueFileTest, IsPlainPcmMonoWithFormatThenDataAndNothingElse) {
    const CueForm& form = GetParam();
    const int blockAlign = form.bitsPerSample / 8;
    // RIFF chunks are padded to an even length, and the pad byte is not counted in the chunk's own
    // size.
    const int pad = form.dataBytes % 2;
    // This has to stop the test on a mismatch, since the reads below index into the buffer. The
    // cues listed here come to 1406 and 3064 bytes.
    ASSERT_EQ(bytes_.size(), 44 + form.dataBytes + pad);
    EXPECT_EQ(bytes_.mid(0, 4), "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes in all: 1398 for the 1406-byte
    // file.
    EXPECT_EQ(U32(bytes_, 4), static_cast<std::uint32_t>(bytes_.size() - 8));
    EXPECT_EQ(bytes_.mid(8, 4), "WAVE");
    EXPECT_EQ(bytes_.mid(12, 4), "fmt ");
    EXPECT_EQ(U32(bytes_, 16), 16u);
    EXPECT_EQ(U16(bytes_, 20), 1) << "PCM";
    EXPECT_EQ(U16(bytes_, 22), 1) << "mono";
    EXPECT_EQ(U32(bytes_, 24), 22050u);
    EXPECT_EQ(U32(bytes_, 28), static_cast<std::uint32_t>(22050 * blockAlign));
    EXPECT_EQ(U16(bytes_, 32), blockAlign);
    EXPECT_EQ(U16(bytes_, 34), form.bitsPerSample);
    EXPECT_EQ(bytes_.mid(36, 4), "data");
    EXPECT_EQ(U32(bytes_, 40), static_cast<std::uint32_t>(form.dataBytes));
}

// A cue that starts or stops away from silence pops; one that reaches full scale clips.
TEST_P(CueFileTest, StartsAndEndsAtSilenceAndNeverClips) {
    const CueForm& form = GetParam();
    ASSERT_GE(bytes_.size(), 44 + form.dataBytes);
    // Mono, so one sample is one frame: 1362 / 2 = 681 frames for the 16-bit cue and 3020 for the
    // 8-bit one.
    const int frames = form.dataBytes / (form.bitsPerSample / 8);
    constexpr int kNearSilence = 300; // one step of an 8-bit sample is 256
    EXPECT_LE(std::abs(Sample(bytes_, form, 0)), kNearSilence);
    EXPECT_LE(std::abs(Sample(bytes_, form, frames - 1)), kNearSilence);
    int peak = 0;
    for (int frame = 0; frame < frames; ++frame) {
        peak = std::max(peak, std::abs(Sample(bytes_, form, frame)));
    }
    // An 8-bit peak moves in steps of 256, so it has to lie between 12 steps (3072) and 117 steps
    // (29952) to pass both limits.
    EXPECT_GT(peak, 3000) << "audible";
    EXPECT_LT(peak, 30000) << "headroom";
}

// The widths and data sizes are exact, so a cue replaced by one of another length or width needs
// its numbers changed here.
INSTANTIATE_TEST_SUITE_P(Cues, CueFileTest,
                         ::testing::Values(CueForm{"101", 16, 1362}, CueForm{"102", 8, 3020}),
                         [](const auto& test_info) {
                             return std::string("Cue") + test_info.param.name;
                         });

} // namespace
} // namespace quorvel
