#pragma once

#include <string>

namespace quorvel {

// <local application data>\Quorvel\append.journal with the \\?\ prefix: a folder of this user
// on this machine, which a roaming profile does not carry to another one whose files differ.
// The temporary folder when Windows names no such folder; empty when neither is known.
std::wstring DefaultWin32AppendJournalPath();

} // namespace quorvel
