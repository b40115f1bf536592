#pragma once

#include "platform/append_record_proof.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quorvel {

// What an interrupted append's entry knows of the file it was appending to, on every OS.
struct EntryFacts {
    std::uint64_t size = 0; // the file's size before the append
    bool earlierForm = false;
    std::uint64_t beforeLength = 0;
    std::uint64_t beforeDigest = 0;
    const RecordProof* record = nullptr;
};

// What the recovery may do with the bytes past the recorded size of a file that is provably
// the entry's own. Only CutBack cuts; the others touch nothing.
enum class RollBackStep {
    NothingToUndo,    // the file is no longer than before the append
    LeftAlone,        // the bytes are not provably the torn record: `detail` says why
    BeforeUnreadable, // the bytes before the recorded size could not be read: `error`
    TailUnreadable,   // the bytes past it could not be read: `error`
    CutBack,          // the bytes are the record: cut the file back to the recorded size
};

struct RollBackPlan {
    RollBackStep step = RollBackStep::NothingToUndo;
    std::string detail;
    std::uint64_t error = 0; // the OS's error of a failed read; 0 when the read came up short
    std::uint64_t past = 0;  // the bytes past the recorded size
};

// Reads up to `length` bytes at `offset` of the file into `bytes`; returns 0 or the OS's error.
using ReadFileAt =
    std::function<std::uint64_t(std::uint64_t offset, std::uint64_t length, std::string& bytes)>;
// The marks of the entry's progress notes, read only when the tail is judged.
using ReadNotedMarks = std::function<std::vector<TearMark>()>;

// The OS-free judgement of the journal's recovery, once the file at the entry's path is the
// entry's file and `sizeNow` long: each OS's journal does the file steps around it.
RollBackPlan PlanRollBack(const EntryFacts& entry, std::uint64_t sizeNow, const ReadFileAt& read,
                          const ReadNotedMarks& noted);

} // namespace quorvel
