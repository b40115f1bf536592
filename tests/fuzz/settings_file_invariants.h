#pragma once

#include <string>
#include <string_view>

namespace quorvel::fuzz {

// Runs one input through the settings file's own INI code, checked against what QSettings reads:
// the Qt-free reader gives the values QSettings gives for every text whose lines read alone;
// a value written and read back is the same text; the salvage of any text reads as sound, keeps
// every line the program writes and every line that reads alone with the value it has there;
// a key put into a sound text reads back and changes no other value. Gives the first broken
// rule in words, or the empty text when all hold.
std::string BrokenSettingsFileInvariant(std::string_view input);

} // namespace quorvel::fuzz
