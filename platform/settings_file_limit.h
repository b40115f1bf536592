#pragma once

#include <cstddef>

namespace quorvel {

// The largest settings file the store reads or writes, the note included (it lives in that
// file). A larger file is taken for damaged: reading a runaway or sparse file would take all the
// memory, at this start and every later one. The note pad's own bound is derived from this one.
inline constexpr std::size_t MaxSettingsFileBytes = std::size_t{16} * 1024 * 1024;

} // namespace quorvel
