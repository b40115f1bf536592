#pragma once

#include <string>
#include <string_view>

namespace quorvel::fuzz {

// A skin's WAV file: what the reader takes is plain PCM of 8 or 16 bits in 1 or 2 channels, and
// its samples are whole frames that lie inside the image.
std::string BrokenWavImageInvariant(std::string_view input);

} // namespace quorvel::fuzz
