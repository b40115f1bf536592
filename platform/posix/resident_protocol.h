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
//   resident -> launcher   the run's report, as frames (below): a line for standard output
//                          for each save, then the run's exit status once the window has gone
//   launcher -> resident   'E', at most once during the run: the launcher took an ending signal
//
// The message: the magic "QRV2", the body's length as 4 bytes little-endian, then the body: six
// fields, each its length as 4 bytes little-endian and its bytes. The fields: the command line's
// source text, the working folder, the display, the activation token, the startup id, the
// selection to read (QUORVEL_SELECTION, may be empty). The magic names the whole exchange's
// version: either side refuses another one by closing the connection, and a launcher whose
// connection closes before Ready starts the program itself, so an instance left running across
// an upgrade costs a cold start, never a run.
//
// The report's frames: 'P', a length as 4 bytes little-endian and that many bytes, the line a
// save prints (where the text went, without its line end), at most MaxSavedLineBytes; 'S' and
// one byte, the exit status, the last frame.
//
// Both sides use this without allocating: the launcher links only the C library.
namespace quorvel::resident {

inline constexpr char Magic[] = {'Q', 'R', 'V', '2'};
inline constexpr std::size_t HeaderBytes = 8;
inline constexpr std::size_t FieldCount = 6;
// A command line past this goes to a cold start; the resident instance never holds more.
inline constexpr std::size_t MaxMessageBytes = std::size_t{64} * 1024;
inline constexpr unsigned char Ready = 'R';
inline constexpr unsigned char Go = 'G';
inline constexpr unsigned char EndAsked = 'E';
inline constexpr unsigned char SavedLineFrame = 'P';
inline constexpr unsigned char StatusFrame = 'S';
// A save's line past this is not carried (a path is at most a few KiB).
inline constexpr std::size_t MaxSavedLineBytes = std::size_t{32} * 1024;
inline constexpr std::size_t SavedLineHeaderBytes = 5;
inline constexpr std::size_t StatusFrameBytes = 2;
struct Activation {
    std::string_view sourceText;
    std::string_view workingFolder;   // absolute
    std::string_view display;         // the one the resident instance serves
    std::string_view activationToken; // XDG_ACTIVATION_TOKEN, may be empty
    std::string_view startupId;       // DESKTOP_STARTUP_ID, may be empty
    std::string_view selection;       // QUORVEL_SELECTION, may be empty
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

// Writes a save's line as a frame into `buffer`; its length, or 0 when the line is longer than
// MaxSavedLineBytes or the frame does not fit in `capacity`.
std::size_t EncodeSavedLine(std::string_view line, char* buffer, std::size_t capacity);
// Writes the status frame into `buffer` (StatusFrameBytes).
void EncodeStatus(unsigned char status, char* buffer);

enum class ReportPart {
    NeedMore,  // a correct beginning: read on
    SavedLine, // `line` views into the bytes
    Status,    // `status` is the run's exit status: the report is over
    Refused,   // not a report: the resident instance is not one this launcher speaks with
};

struct ReportFrame {
    ReportPart part = ReportPart::NeedMore;
    std::size_t length = 0; // the frame's bytes, for SavedLine and Status
    std::string_view line;
    unsigned char status = 0;
};

// Reads the first frame of the report from the front of `bytes`.
ReportFrame ParseReportFrame(std::string_view bytes);

// The socket's path, `<runtime>/quorvel/resident-<display>`, into `out`: the Wayland display when
// there is one, else the X display without its screen number. False when there is no runtime
// folder or display, when the display holds a '/', or when the path would not fit a socket
// address (107 bytes).
bool ResidentSocketPath(const char* runtimeFolder, const char* waylandDisplay, const char* display,
                        char* out, std::size_t capacity);

} // namespace quorvel::resident
