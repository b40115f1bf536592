#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A torn append can only be undone when the bytes past the recorded size are provably the
// record that was being appended: a user's own line, or a file rewritten after the crash, must
// never be cut. This is what an entry keeps of its record to tell them apart, cheaply enough
// that a save still costs one journal write.
//
// A kill stops a write of a regular file between two of its pages (the kernel checks for the
// signal before each page it copies), so a tear lies at the record's start or end, or where the
// file reaches a multiple of the page size. The proof therefore holds the record's digest at
// each such point, and its first bytes as they are, which covers a tear anywhere in a short
// record.

// The page size a tear can stop at: every OS page size is a multiple of it.
inline constexpr std::uint64_t TearPageBytes = 4096;
// The first bytes of a record kept as they are.
inline constexpr std::size_t HeadBytes = 2048;
// The digests at page ends one block of the journal carries: the entry the first lot, a
// progress note each further lot (written before its part of the record, unsynced).
inline constexpr std::size_t MarksPerLot = 64;
// The bytes just before the recorded size that are digested, to tell a rewritten file (or a new
// file under a reused inode) from the one the entry names without reading a large file whole.
inline constexpr std::uint64_t BeforeBytes = 4096;

// The digest a tear at `offset` bytes into the record must show.
struct TearMark {
    std::uint64_t offset = 0;
    std::uint64_t digest = 0;
    bool operator==(const TearMark&) const = default;
};

// The record's digest: 64-bit FNV-1a over its 8-byte words (little-endian), then over the
// 0 to 7 bytes left one by one. A word at a time, so a record of many megabytes is digested in
// a few milliseconds; a digest at any length falls out of one pass.
class RecordHasher {
public:
    RecordHasher();
    void Feed(std::string_view bytes);
    // The digest of everything fed so far.
    std::uint64_t Digest() const;

private:
    std::uint64_t words_;
    std::string pending_; // fewer than 8 bytes that do not make a word yet
};
std::uint64_t RecordDigest(std::string_view bytes);

struct RecordProof {
    std::uint64_t length = 0;    // the whole record
    std::uint64_t digest = 0;    // of the whole record
    std::string head;            // its first bytes, at most HeadBytes
    std::vector<TearMark> marks; // every page end inside the record, in order
    bool operator==(const RecordProof&) const = default;
};

// The record's proof when it is appended to a file of `fileSize` bytes: one pass over it.
RecordProof ProveRecord(std::span<const std::string_view> pieces, std::uint64_t fileSize);

// The marks of lot `lot`: the entry carries lot 0, a note each further lot. A lot after the
// first starts with the last mark of the lot before it, so a tear between the two lots'
// writes is covered too.
std::span<const TearMark> MarksOfLot(const RecordProof& proof, std::size_t lot);
// How many lots the record's marks fill (at least 1).
std::size_t LotCount(const RecordProof& proof);
// Where lot `lot`'s part of the record ends: its last mark, or the record's end.
std::uint64_t LotEnd(const RecordProof& proof, std::size_t lot);

// Why the bytes past the recorded size are, or are not, the torn record.
enum class TailVerdict {
    TornRecord,  // a start of the record, proven: it may be cut
    WholeRecord, // the whole record, proven (the crash came before the clear): may be cut
    LongerThanRecord,
    NotTheRecord, // where the proof has a digest or the head, the bytes differ
    Unprovable,   // neither the head, the end nor a page end: nothing to compare with
};

// Judges `tail`, the bytes past the recorded size, against the proof. `noted` are marks read
// from progress notes, which the entry itself does not hold.
TailVerdict JudgeTail(const RecordProof& proof, std::span<const TearMark> noted,
                      std::string_view tail);

// Words for the log: what the verdict says about the bytes.
std::string_view DescribeTailVerdict(TailVerdict verdict);

// The proof's lines as a journal entry writes them, the first lot of marks only.
std::string EncodeProof(const RecordProof& proof);
// Reads them back from the front of `rest`, moving past them. False when they are damaged.
bool TakeProof(std::string_view& rest, RecordProof& proof);
// A lot of marks as lines, and back.
std::string EncodeMarks(std::span<const TearMark> marks);
bool TakeMarks(std::string_view& rest, std::vector<TearMark>& marks);

} // namespace quorvel
