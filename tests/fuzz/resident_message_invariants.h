#pragma once

#include <string>
#include <string_view>

namespace quorvel::fuzz {

// Feeds `bytes` to a resident instance's side of the exchange, as the parser and as a real
// connection reading them off a socket in pieces. Empty when every rule held, else which broke:
// a complete message reads back to the very bytes; nothing else is taken for a message; the
// connection refuses, waits or takes what the parser says.
std::string BrokenResidentMessageInvariant(std::string_view bytes);

// Reads `bytes` as a resident instance's report to the launcher, frame by frame. Empty when
// every rule held: a frame is taken only whole and reads back to its bytes, nothing outside the
// input is looked at, a wrong frame is refused.
std::string BrokenResidentReportInvariant(std::string_view bytes);

} // namespace quorvel::fuzz
