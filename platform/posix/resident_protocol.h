#pragma once

#include <cstddef>
#include <string_view>

// The exchange between the launcher (`quorvel`) and a resident instance, one connection per
// activation, on a stream socket in the user's runtime folder:
//
//   launcher -> resident   the activation message (below)
//   resident -> launcher   Ready: the message was taken and a window can be shown
//   launcher -> resident   Go: show it. A launcher that waited too long for Ready closes the
//                          connection instead and starts the program itself, so exactly one of
//                          the two shows a window.
//   resident -> launcher   the run's exit status, one byte, once the window has gone
//
// The message: the magic "QRV1", the body's length as 4 bytes little-endian, then the body: five
// fields, each its length as 4 bytes little-endian and its bytes. The fields: the command line's
// source text, the working folder, the display, the activation token, the startup id.
//
// Both sides use this without allocating: the launcher links only the C library.
namespace quorvel::resident {

inline constexpr char Magic[] = {'Q', 'R', 'V', '1'};
inline constexpr std::size_t HeaderBytes = 8;
inline constexpr std::size_t FieldCount = 5;
// A command line past this goes to a cold start; the resident instance never holds more.
inline constexpr std::size_t MaxMessageBytes = std::size_t{64} * 1024;
inline constexpr unsigned char Ready = 'R';
inline constexpr unsigned char Go = 'G';

struct Activation {
    std::string_view sourceText;
    std::string_view workingFolder;   // absolute
    std::string_view display;         // the one the resident instance serves
    std::string_view activationToken; // XDG_ACTIVATION_TOKEN, may be empty
    std::string_view startupId;       // DESKTOP_STARTUP_ID, may be empty
};

// Writes the message into `buffer`; its length, or 0 when it does not fit in `capacity` or in
// MaxMessageBytes.
std::size_t EncodeActivation(const Activation& activation, char* buffer, std::size_t capacity);

enum class ParseState {
    NeedMore, // a correct beginning: read on
    Complete, // `activation` views into the bytes; `length` bytes were the message
    Refused,  // not a message: close the connection
};

struct ParseResult {
    ParseState state = ParseState::NeedMore;
    std::size_t length = 0;
    Activation activation;
};

// Reads a message from the front of `bytes`. Refused: a wrong magic, a body over the limit,
// fields that do not fill the body exactly, a NUL in a field, a working folder that is not
// absolute, an empty display. Bytes after a complete message are refused too: one message per
// connection.
ParseResult ParseActivation(std::string_view bytes);

// The socket's path, `<runtime>/quorvel/resident-<display>`, into `out`: the Wayland display when
// there is one, else the X display without its screen number. False when there is no runtime
// folder or display, when the display holds a '/', or when the path would not fit a socket
// address (107 bytes).
bool ResidentSocketPath(const char* runtimeFolder, const char* waylandDisplay, const char* display,
                        char* out, std::size_t capacity);

} // namespace quorvel::resident
