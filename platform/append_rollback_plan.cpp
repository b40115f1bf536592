/*
 * Judges the bytes an interrupted append left past the recorded size, going from cheap checks to
 * costly ones and stopping at the first that settles the matter. It reaches the file only through
 * the `read` callback and cuts nothing itself: the caller acts on the returned step. CutBack comes
 * only after both the bytes before the size and the tail have matched the entry.
 */
#include "platform/append_rollback_plan.h"

#include "platform/append_journal_text.h"

namespace quorvel {
namespace {

RollBackPlan LeftAlone(std::string detail) {
    return {RollBackStep::LeftAlone, std::move(detail), 0, 0};
}

} // namespace

RollBackPlan PlanRollBack(const EntryFacts& entry, std::uint64_t sizeNow, const ReadFileAt& read,
                          const ReadNotedMarks& noted) {
    if (sizeNow <= entry.size) {
        return {};
    }
    if (entry.earlierForm) {
        return LeftAlone("the journal of an earlier version holds no proof that the bytes past "
                         "its recorded size are its record");
    }
    std::string before;
    // The offset relies on beforeLength being at most size, as DescribeAppend records it; a short
    // read counts as unreadable even with error 0.
    if (const std::uint64_t error =
            read(entry.size - entry.beforeLength, entry.beforeLength, before);
        error != 0 || before.size() != entry.beforeLength) {
        return {RollBackStep::BeforeUnreadable, {}, error, 0};
    }
    if (JournalChecksum(before) != entry.beforeDigest) {
        return LeftAlone("the bytes before its recorded size changed since: it was rewritten");
    }
    // Cannot wrap: sizeNow is above entry.size here. With size 100, a record of 40 and sizeNow
    // 150, past is 50 and the tail is never read, so a read is never longer than the record.
    const std::uint64_t past = sizeNow - entry.size;
    if (past > entry.record->length) {
        return LeftAlone(std::string(DescribeTailVerdict(TailVerdict::LongerThanRecord)));
    }
    std::string tail;
    if (const std::uint64_t error = read(entry.size, past, tail);
        error != 0 || tail.size() != past) {
        return {RollBackStep::TailUnreadable, {}, error, past};
    }
    const TailVerdict verdict = JudgeTail(*entry.record, noted(), tail);
    // A whole record is cut as well as a torn one, since its save was never reported.
    if (verdict != TailVerdict::TornRecord && verdict != TailVerdict::WholeRecord) {
        return LeftAlone(std::string(DescribeTailVerdict(verdict)));
    }
    return {RollBackStep::CutBack, {}, 0, past};
}

} // namespace quorvel
