// The proof an entry keeps of its record: which bytes past the recorded size may be cut.
#include "platform/append_record_proof.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace quorvel {
namespace {

// FileSize sets where the page ends fall within the record: with 4096-byte pages the first is at
// 4096 - 100 = 3996, and the next ones follow every 4096 bytes. The literal offsets in the cases
// below depend on this value.
constexpr std::uint64_t FileSize = 100; // the first page end lies 3996 bytes into the record
const std::string Header = "REC 1 300000\n";
const std::string Payload(300000, 'x');
const std::string Trailer = "\nEND 1\n";
// Built from the three strings above, so it has to stay below them: globals of one file are
// initialised in order. Its length is 13 + 300000 + 7 = 300020 bytes.
const std::string Whole = Header + Payload + Trailer;

RecordProof Proof() {
    const std::array<std::string_view, 3> pieces{Header, Payload, Trailer};
    return ProveRecord(pieces, FileSize);
}

// The result always differs from the input at that place and keeps its length, so a changed case
// differs from its unchanged twin by content alone. The index must lie inside the string.
std::string Changed(std::string bytes, std::size_t at) {
    bytes[at] = bytes[at] == 'y' ? 'z' : 'y';
    return bytes;
}

struct TailCase {
    // Also becomes the test's name, so it must be unique and made of letters and digits.
    const char* label;
    std::function<std::string()> tail;
    bool withNotes; // the progress notes of every lot were read too
    TailVerdict verdict;
    // Found by GoogleTest through the argument's type; a failure then prints the label instead of
    // the struct's raw bytes.
    friend void PrintTo(const TailCase& c, std::ostream* out) { *out << c.label; }
};

class JudgeTailTest : public testing::TestWithParam<TailCase> {};

TEST_P(JudgeTailTest, CutsOnlyWhatIsProvablyTheRecord) {
    const RecordProof proof = Proof();
    std::vector<TearMark> noted;
    if (GetParam().withNotes) {
        // Starts at 1 because lot 0 travels with the entry itself. Neighbouring lots share a mark,
        // so the first one noted repeats the last of lot 0.
        for (std::size_t lot = 1; lot < LotCount(proof); ++lot) {
            const auto marks = MarksOfLot(proof, lot);
            noted.insert(noted.end(), marks.begin(), marks.end());
        }
    }
    EXPECT_EQ(JudgeTail(proof, noted, GetParam().tail()), GetParam().verdict);
}

// The tail's length decides what it can be compared with: the head while it is short, a mark at a
// page end, or the full digest at 300020 bytes. Any other length is Unprovable even when its bytes
// match, as at 3000, or plainly do not, as at 3996 + 12 = 4008.
INSTANTIATE_TEST_SUITE_P(
    Tails, JudgeTailTest,
    testing::Values(
        TailCase{"aFewBytes", [] { return Whole.substr(0, 5); }, false, TailVerdict::TornRecord},
        TailCase{"aFewBytesOneChanged", [] { return Changed(Whole.substr(0, 5), 2); }, false,
                 TailVerdict::NotTheRecord},
        TailCase{"theWholeHead", [] { return Whole.substr(0, HeadBytes); }, false,
                 TailVerdict::TornRecord},
        TailCase{"toTheFirstPageEnd", [] { return Whole.substr(0, 3996); }, false,
                 TailVerdict::TornRecord},
        TailCase{"toTheFirstPageEndOneChanged", [] { return Changed(Whole.substr(0, 3996), 3000); },
                 false, TailVerdict::NotTheRecord},
        TailCase{"pastTheHeadBetweenPageEnds", [] { return Whole.substr(0, 3000); }, false,
                 TailVerdict::Unprovable},
        // A line another program added after a tear at a page end ends between page ends.
        TailCase{"aLineAfterATear", [] { return Whole.substr(0, 3996) + "my own line\n"; }, false,
                 TailVerdict::Unprovable},
        TailCase{"aLineAfterTheHead", [] { return Whole.substr(0, 40) + "my own line\n"; }, false,
                 TailVerdict::NotTheRecord},
        TailCase{"theWholeRecord", [] { return Whole; }, false, TailVerdict::WholeRecord},
        TailCase{"theWholeRecordOneChanged", [] { return Changed(Whole, 200000); }, false,
                 TailVerdict::NotTheRecord},
        TailCase{"moreThanTheRecord", [] { return Whole + "x"; }, false,
                 TailVerdict::LongerThanRecord},
        // Past the entry's own lot: only a progress note proves it.
        TailCase{"aPageEndOfALaterLotWithoutNotes",
                 [] { return Whole.substr(0, 3996 + 4096 * 70); }, false, TailVerdict::Unprovable},
        TailCase{"aPageEndOfALaterLotWithNotes", [] { return Whole.substr(0, 3996 + 4096 * 70); },
                 true, TailVerdict::TornRecord},
        TailCase{"theLastPageEndWithNotes", [] { return Whole.substr(0, 3996 + 4096 * 72); }, true,
                 TailVerdict::TornRecord}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(RecordProofTest, LotsCoverEveryPageEndAndMeetAtTheirEnds) {
    const RecordProof proof = Proof();
    ASSERT_EQ(proof.marks.size(), 73U); // 3996 + 72 * 4096 < 300020 < 3996 + 73 * 4096
    // An ASSERT, since the checks below ask for lot 1.
    ASSERT_EQ(LotCount(proof), 2U);
    EXPECT_EQ(MarksOfLot(proof, 0).size(), MarksPerLot);
    EXPECT_EQ(MarksOfLot(proof, 1).front(), MarksOfLot(proof, 0).back());
    EXPECT_EQ(MarksOfLot(proof, 1).back(), proof.marks.back());
    EXPECT_EQ(LotEnd(proof, 0), MarksOfLot(proof, 0).back().offset);
    // The last lot ends with the record, at 300020, and not at its last mark, 298908.
    EXPECT_EQ(LotEnd(proof, 1), Whole.size());
}

// A digest fed in pieces, cut anywhere, is the digest of the bytes in one: the marks taken on
// the way are what the tail read back at the next start gives.
TEST(RecordProofTest, ADigestFedInPiecesEqualsTheDigestOfTheWhole) {
    // The explicit length 4 keeps the leading zero byte, which would otherwise end the literal at
    // once. The whole is 1004 bytes.
    const std::string bytes = Whole.substr(0, 1000) + std::string("\0\xFF\r\n", 4);
    // The cuts include an empty first piece, both sides of 8 and of 16 bytes, and places within
    // the binary ending.
    for (const std::size_t cut : {0U, 1U, 3U, 7U, 8U, 9U, 15U, 16U, 999U, 1003U}) {
        RecordHasher hasher;
        hasher.Feed(std::string_view(bytes).substr(0, cut));
        hasher.Feed(std::string_view(bytes).substr(cut, 5));
        // substr throws when its start is past the end: a cut at 1003 would ask for 1008 of 1004
        // bytes. The min turns that into an empty last piece.
        hasher.Feed(std::string_view(bytes).substr(std::min(bytes.size(), cut + 5)));
        EXPECT_EQ(hasher.Digest(), RecordDigest(bytes)) << cut;
    }
    EXPECT_NE(RecordDigest(bytes), RecordDigest(Changed(bytes, 1002)));
}

TEST(RecordProofTest, ReadsBackWhatItWrites) {
    const RecordProof proof = Proof();
    const std::string text = EncodeProof(proof) + "rest";
    // TakeProof moves this view past what it has read, so only the text after the proof remains.
    std::string_view rest = text;
    RecordProof read;
    ASSERT_TRUE(TakeProof(rest, read));
    EXPECT_EQ(rest, "rest");
    EXPECT_EQ(read.length, proof.length);
    EXPECT_EQ(read.digest, proof.digest);
    EXPECT_EQ(read.head, proof.head);
    // Only the marks of lot 0 are written with the proof, so fewer come back than the 73 it was
    // made with.
    const auto lot = MarksOfLot(proof, 0);
    EXPECT_EQ(read.marks, std::vector<TearMark>(lot.begin(), lot.end()));
    std::string damaged = text;
    // Skips the five characters of "head " to spoil the first one of its value; the search must
    // follow the label if the encoding changes.
    damaged[damaged.find("head ") + 5] = 'x';
    rest = damaged;
    EXPECT_FALSE(TakeProof(rest, read));
}

} // namespace
} // namespace quorvel
