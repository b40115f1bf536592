/*
 * Builds a compact proof of a record before it is appended and later judges whether the bytes
 * found past the old file size are a start of that record. One pass over the pieces yields the
 * head, a digest at each page end and the digest of the whole. The marks are split into
 * overlapping lots, and the encoder writes only the first lot with the proof, so later ones must
 * reach the judge separately. The readers take fields in the order the encoders write them.
 */
#include "platform/append_record_proof.h"

#include "platform/append_journal_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <optional>

namespace quorvel {

namespace {

// JournalChecksum uses the same constants but folds single bytes; this hash folds 8-byte words
// first, so the two are not interchangeable.
constexpr std::uint64_t DigestBasis = 14695981039346656037ULL;
constexpr std::uint64_t DigestPrime = 1099511628211ULL;

// Little-endian on every host, so a journal reads the same wherever it was written.
std::uint64_t WordAt(const char* bytes) {
    std::uint64_t word = 0;
    // memcpy, because the bytes may lie at an address not aligned for a 64-bit load.
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    return word;
}

} // namespace

// Where the input is split must not change the digest, so a partial word is carried between calls
// and completed first. With 3 bytes pending, feeding 10 uses 5 to finish the word and leaves 5
// pending.
void RecordHasher::Feed(std::string_view bytes) {
    while (!bytes.empty() && pending_.size() < 8 && !pending_.empty()) {
        pending_ += bytes.front();
        bytes.remove_prefix(1);
    }
    if (pending_.size() == 8) {
        words_ = (words_ ^ WordAt(pending_.data())) * DigestPrime;
        pending_.clear();
    }
    while (bytes.size() >= 8) {
        words_ = (words_ ^ WordAt(bytes.data())) * DigestPrime;
        bytes.remove_prefix(8);
    }
    // Fewer than 8 bytes remain here, and none if the pending word is still incomplete, so
    // `pending_` ends each call below 8 bytes.
    pending_ += bytes;
}

std::uint64_t RecordHasher::Digest() const {
    // The leftover bytes are folded into a copy, so feeding can go on after a digest is taken in
    // mid-record.
    std::uint64_t hash = words_;
    for (const char byte : pending_) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * DigestPrime;
    }
    return hash;
}

RecordHasher::RecordHasher() : words_(DigestBasis) {}

std::uint64_t RecordDigest(std::string_view bytes) {
    RecordHasher hasher;
    hasher.Feed(bytes);
    return hasher.Digest();
}

// Marks fall where the file, not the record, crosses a page. For a file of 10000 bytes (1808 into
// its page) and a record of 9000, they lie at 2288 and 6384. A file ending exactly on a page puts
// the first at 4096, never at 0.
RecordProof ProveRecord(std::span<const std::string_view> pieces, std::uint64_t fileSize) {
    RecordProof proof;
    RecordHasher hash;
    // The next page end, counted in bytes of the record.
    std::uint64_t nextMark = TearPageBytes - fileSize % TearPageBytes;
    std::uint64_t done = 0;
    for (std::string_view piece : pieces) {
        if (proof.head.size() < HeadBytes) {
            proof.head += piece.substr(0, HeadBytes - proof.head.size());
        }
        while (!piece.empty()) {
            // Never zero, since `nextMark` advances as soon as it is reached; each round therefore
            // consumes at least one byte.
            const std::uint64_t room = nextMark - done;
            const std::size_t step =
                static_cast<std::size_t>(std::min<std::uint64_t>(room, piece.size()));
            hash.Feed(piece.substr(0, step));
            piece.remove_prefix(step);
            done += step;
            if (done == nextMark) {
                proof.marks.push_back({done, hash.Digest()});
                nextMark += TearPageBytes;
            }
        }
    }
    // A page end at the record's very end is the record's end: the whole digest covers it.
    if (!proof.marks.empty() && proof.marks.back().offset == done) {
        proof.marks.pop_back();
    }
    proof.length = done;
    proof.digest = hash.Digest();
    return proof;
}

std::size_t LotCount(const RecordProof& proof) {
    // Lot n > 0 reaches mark 63 * (n + 1): enough lots to reach the last mark.
    const std::size_t marks = proof.marks.size();
    // Rounds (marks - 1) / 63 up: 64 marks give 1 lot, 65 give 2, 127 give 2, 128 give 3. With 0
    // or 1 mark the formula would give 0, hence the separate case.
    return marks <= 1 ? 1 : (marks - 1 + MarksPerLot - 2) / (MarksPerLot - 1);
}

// Lot 0 holds marks [0, 64); lot n > 0 holds 64 marks from (n * 63), the first of them the
// last of lot n - 1.
std::span<const TearMark> MarksOfLot(const RecordProof& proof, std::size_t lot) {
    const std::size_t first = lot == 0 ? 0 : lot * (MarksPerLot - 1);
    // Callers should bound `lot` by LotCount rather than wait for an empty span: with 64 marks,
    // lot 1 still returns the one mark it shares with lot 0.
    if (first >= proof.marks.size()) {
        return {};
    }
    const std::size_t count = std::min(MarksPerLot, proof.marks.size() - first);
    // The span points into `proof.marks`, so it is valid only while the proof lives and its marks
    // are unchanged.
    return std::span<const TearMark>(proof.marks).subspan(first, count);
}

std::uint64_t LotEnd(const RecordProof& proof, std::size_t lot) {
    if (lot + 1 >= LotCount(proof)) {
        return proof.length;
    }
    // A lot before the last one is full, so back() has an element to return.
    return MarksOfLot(proof, lot).back().offset;
}

// The checks go from cheap to costly and their order matters. For a 9000-byte record with marks at
// 2288 and 6384, a tail of 2000 bytes is settled by the head alone, one of 2288 by its digest, and
// one of 3000 with a matching head is Unprovable.
TailVerdict JudgeTail(const RecordProof& proof, std::span<const TearMark> noted,
                      std::string_view tail) {
    if (tail.size() > proof.length) {
        return TailVerdict::LongerThanRecord;
    }
    const std::string_view head = proof.head;
    // Both sides are cut to the shorter length, so a tail shorter than the head is compared over
    // all its bytes.
    if (tail.substr(0, head.size()) != head.substr(0, std::min(head.size(), tail.size()))) {
        return TailVerdict::NotTheRecord;
    }
    // Tested before the head shortcut below, so that a complete short record is reported as whole
    // and not as torn.
    if (tail.size() == proof.length) {
        return RecordDigest(tail) == proof.digest ? TailVerdict::WholeRecord
                                                  : TailVerdict::NotTheRecord;
    }
    if (tail.size() <= head.size()) {
        return TailVerdict::TornRecord; // every byte compared
    }
    const auto at = [&](std::span<const TearMark> marks) -> const TearMark* {
        const auto found = std::find_if(marks.begin(), marks.end(), [&](const TearMark& mark) {
            // The length must match exactly, because a digest says nothing about a tail that is
            // longer or shorter.
            return mark.offset == tail.size();
        });
        return found == marks.end() ? nullptr : &*found;
    };
    const TearMark* mark = at(MarksOfLot(proof, 0));
    if (mark == nullptr) {
        mark = at(noted);
    }
    if (mark == nullptr) {
        return TailVerdict::Unprovable;
    }
    return RecordDigest(tail) == mark->digest ? TailVerdict::TornRecord : TailVerdict::NotTheRecord;
}

// Each phrase starts with "they", meaning the tail's bytes, so it needs lead-in words that name
// them.
std::string_view DescribeTailVerdict(TailVerdict verdict) {
    switch (verdict) {
    case TailVerdict::TornRecord:
        return "they are the start of the record that was being appended";
    case TailVerdict::WholeRecord:
        return "they are the whole record that was being appended";
    case TailVerdict::LongerThanRecord:
        return "they are more than the record that was being appended";
    case TailVerdict::NotTheRecord:
        return "they differ from the record that was being appended";
    case TailVerdict::Unprovable:
        return "where they end, nothing proves them to be the record that was being appended";
    }
    return "unknown verdict";
}

std::string EncodeMarks(std::span<const TearMark> marks) {
    std::string text = "marks " + std::to_string(marks.size()) + "\n";
    for (const TearMark& mark : marks) {
        text += std::to_string(mark.offset) + " " + std::to_string(mark.digest) + "\n";
    }
    return text;
}

bool TakeMarks(std::string_view& rest, std::vector<TearMark>& marks) {
    const auto count = TakeJournalNumber(rest, "marks", '\n');
    // The limit is checked before anything is stored, so a damaged count cannot make the list grow
    // past one lot.
    if (!count || *count > MarksPerLot) {
        return false;
    }
    marks.clear();
    for (std::uint64_t i = 0; i < *count; ++i) {
        const auto offset = TakeBareJournalNumber(rest, ' ');
        // A failed offset passes on as an empty digest, so one test covers both. Marks read before
        // a failure stay in the list.
        const auto digest = offset ? TakeBareJournalNumber(rest, '\n') : std::nullopt;
        if (!digest) {
            return false;
        }
        marks.push_back({*offset, *digest});
    }
    return true;
}

// A proof with more than 64 marks does not read back equal, as only lot 0 is written.
std::string EncodeProof(const RecordProof& proof) {
    std::string text =
        "record " + std::to_string(proof.length) + " " + std::to_string(proof.digest) + "\n";
    // The head goes with its length: it may hold any byte, line breaks and NULs included.
    text += "head " + std::to_string(proof.head.size()) + " " + proof.head + "\n";
    text += EncodeMarks(MarksOfLot(proof, 0));
    return text;
}

bool TakeProof(std::string_view& rest, RecordProof& proof) {
    const auto length = TakeJournalNumber(rest, "record", ' ');
    const auto digest = length ? TakeBareJournalNumber(rest, '\n') : std::nullopt;
    const auto headLength = digest ? TakeJournalNumber(rest, "head", ' ') : std::nullopt;
    // The size test must precede the index, and the line break must stand right after the counted
    // head bytes.
    if (!headLength || *headLength > HeadBytes || *headLength > *length ||
        rest.size() <= *headLength || rest[*headLength] != '\n') {
        return false;
    }
    proof.length = *length;
    proof.digest = *digest;
    proof.head = std::string(rest.substr(0, *headLength));
    rest.remove_prefix(*headLength + 1);
    // If this fails, the other fields of `proof` are already overwritten, so the proof must be
    // dropped.
    return TakeMarks(rest, proof.marks);
}

} // namespace quorvel
