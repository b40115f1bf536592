/*
 * Turns activations, saved lines and statuses into byte frames and back, and builds the socket
 * path for a display. Encoders write into the caller's buffer. Parsers judge the bytes gathered so
 * far, so a caller can add more and parse again from the start. Parsed texts are views into the
 * caller's bytes and last no longer than those do. Nothing here allocates, which suits a launcher
 * without the C++ library.
 */
#include "platform/posix/resident_protocol.h"

#include <cstdint>
#include <cstring>

namespace quorvel::resident {
namespace {

constexpr std::size_t LengthBytes = 4;
// The socket address's path holds 108 bytes with its NUL.
constexpr std::size_t SocketPathLimit = 107;

// Writes the low byte first whatever the machine's order: 300 becomes 2C 01 00 00. Bits above the
// 32nd would be lost, so callers check their limits first.
void PutLength(char* at, std::size_t length) {
    for (std::size_t i = 0; i < LengthBytes; ++i) {
        at[i] = static_cast<char>((length >> (8 * i)) & 0xFFU);
    }
}

std::size_t GetLength(const char* at) {
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < LengthBytes; ++i) {
        // Without the cast to unsigned char, a byte such as C8 could be sign-extended to FFFFFFC8
        // and spoil the higher bytes.
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    }
    return length;
}

bool Append(char* buffer, std::size_t capacity, std::size_t& used, const char* bytes,
            std::size_t length) {
    // used never exceeds capacity, so the subtraction cannot wrap, whereas used + length could.
    if (length > capacity - used) {
        return false;
    }
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (length != 0) {
        std::memcpy(buffer + used, bytes, length);
    }
    used += length;
    return true;
}

std::size_t Length(const char* text) {
    return text == nullptr ? 0 : std::strlen(text);
}

} // namespace

// Gives the message's whole length, or 0 when it does not fit; the buffer may then be partly
// written.
std::size_t EncodeActivation(const Activation& activation, char* buffer, std::size_t capacity) {
    // Holds the sender to the limit ParseActivation applies, however large the buffer is.
    if (capacity > MaxMessageBytes) {
        capacity = MaxMessageBytes;
    }
    if (capacity < HeaderBytes) {
        return 0;
    }
    // This order is part of the format: ParseActivation assigns the fields by position.
    const std::string_view fields[FieldCount] = {activation.sourceText, activation.workingFolder,
                                                 activation.display,    activation.activationToken,
                                                 activation.startupId,  activation.selection};
    // The header's place is left free and filled last, when the body's length is known.
    std::size_t used = HeaderBytes;
    for (const std::string_view field : fields) {
        char length[LengthBytes];
        // A field is shorter than the limit, so its length always fits the four bytes.
        if (field.size() > MaxMessageBytes) {
            return 0;
        }
        // An empty field still takes its four length bytes; "abc" takes seven, 03 00 00 00 and the
        // text.
        PutLength(length, field.size());
        if (!Append(buffer, capacity, used, length, LengthBytes) ||
            !Append(buffer, capacity, used, field.data(), field.size())) {
            return 0;
        }
    }
    std::memcpy(buffer, Magic, sizeof Magic);
    PutLength(buffer + sizeof Magic, used - HeaderBytes);
    return used;
}

// The early returns that leave the result untouched are for a message still incomplete, so
// ParseResult's default state must stand for NeedMore.
ParseResult ParseActivation(std::string_view bytes) {
    ParseResult result;
    // Compares as much of the magic as has arrived, so a foreign peer is refused at its first
    // wrong byte.
    const std::size_t magicSeen = bytes.size() < sizeof Magic ? bytes.size() : sizeof Magic;
    if (magicSeen != 0 && std::memcmp(bytes.data(), Magic, magicSeen) != 0) {
        result.state = ParseState::Refused;
        return result;
    }
    if (bytes.size() < HeaderBytes) {
        return result;
    }
    const std::size_t bodyLength = GetLength(bytes.data() + sizeof Magic);
    // Refused before the body arrives, so a false length cannot keep the reader gathering. It also
    // bounds total by MaxMessageBytes.
    if (bodyLength > MaxMessageBytes - HeaderBytes) {
        result.state = ParseState::Refused;
        return result;
    }
    const std::size_t total = HeaderBytes + bodyLength;
    if (bytes.size() < total) {
        return result;
    }
    // Nothing may follow the message: the launcher has to wait for the answer before it sends
    // more.
    if (bytes.size() > total) {
        result.state = ParseState::Refused;
        return result;
    }
    std::string_view fields[FieldCount];
    std::size_t at = HeaderBytes;
    for (std::string_view& field : fields) {
        // at never passes total, so the subtraction here and the one below cannot wrap.
        if (total - at < LengthBytes) {
            result.state = ParseState::Refused;
            return result;
        }
        const std::size_t length = GetLength(bytes.data() + at);
        at += LengthBytes;
        // A field must end inside the body: with 10 bytes left, a length of 11 is refused.
        if (length > total - at) {
            result.state = ParseState::Refused;
            return result;
        }
        // Not substr: the launcher links no C++ library, and substr may throw.
        field = std::string_view(bytes.data() + at, length);
        at += length;
        // Read as a C string, a field with a NUL inside would end early.
        if (field.find('\0') != std::string_view::npos) {
            result.state = ParseState::Refused;
            return result;
        }
    }
    const Activation activation{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    // Bytes left over after the last field refuse the message too. The working folder must be
    // absolute and the display given; the other fields may be empty.
    if (at != total || activation.workingFolder.empty() || activation.workingFolder[0] != '/' ||
        activation.display.empty()) {
        result.state = ParseState::Refused;
        return result;
    }
    result.state = ParseState::Complete;
    result.length = total;
    result.activation = activation;
    return result;
}

// A result of 0 always means failure, since an empty line still gives a frame of header size.
std::size_t EncodeSavedLine(std::string_view line, char* buffer, std::size_t capacity) {
    if (line.size() > MaxSavedLineBytes || capacity < SavedLineHeaderBytes ||
        line.size() > capacity - SavedLineHeaderBytes) {
        return 0;
    }
    buffer[0] = static_cast<char>(SavedLineFrame);
    PutLength(buffer + 1, line.size());
    if (!line.empty()) {
        std::memcpy(buffer + SavedLineHeaderBytes, line.data(), line.size());
    }
    return SavedLineHeaderBytes + line.size();
}

// Takes no capacity: the caller must provide room for both bytes.
void EncodeStatus(unsigned char status, char* buffer) {
    buffer[0] = static_cast<char>(StatusFrame);
    buffer[1] = static_cast<char>(status);
}

// Judges only the first frame. Unlike ParseActivation it accepts bytes after it, and length says
// how many to drop before parsing the next. An untouched frame means that more bytes are needed.
ReportFrame ParseReportFrame(std::string_view bytes) {
    ReportFrame frame;
    if (bytes.empty()) {
        return frame;
    }
    const auto kind = static_cast<unsigned char>(bytes[0]);
    if (kind == StatusFrame) {
        if (bytes.size() >= StatusFrameBytes) {
            frame.part = ReportPart::Status;
            frame.length = StatusFrameBytes;
            frame.status = static_cast<unsigned char>(bytes[1]);
        }
        return frame;
    }
    if (kind != SavedLineFrame) {
        frame.part = ReportPart::Refused;
        return frame;
    }
    if (bytes.size() < SavedLineHeaderBytes) {
        return frame;
    }
    const std::size_t length = GetLength(bytes.data() + 1);
    // Checked before waiting for the text, so an oversized length is refused as soon as the header
    // is there.
    if (length > MaxSavedLineBytes) {
        frame.part = ReportPart::Refused;
        return frame;
    }
    if (bytes.size() - SavedLineHeaderBytes < length) {
        return frame;
    }
    frame.part = ReportPart::SavedLine;
    frame.length = SavedLineHeaderBytes + length;
    frame.line = std::string_view(bytes.data() + SavedLineHeaderBytes, length);
    return frame;
}

// Wayland wins when both displays are set. On false, out is left untouched.
bool ResidentSocketPath(const char* runtimeFolder, const char* waylandDisplay, const char* display,
                        char* out, std::size_t capacity) {
    if (Length(runtimeFolder) == 0 || runtimeFolder[0] != '/') {
        return false;
    }
    std::string_view name;
    const char* kind = "";
    if (Length(waylandDisplay) != 0) {
        name = waylandDisplay;
        kind = "wayland-";
        // WAYLAND_DISPLAY may be a whole path; it names the compositor all the same.
        if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos) {
            // "/run/user/1000/wayland-1" becomes "wayland-1"; a path ending in a slash leaves an
            // empty name, which is refused below.
            name.remove_prefix(slash + 1);
        }
    } else if (Length(display) != 0) {
        name = display;
        kind = "x";
        // ":0.1" is the display ":0": a window may go to any of its screens.
        const std::size_t colon = name.rfind(':');
        // Only a dot after the colon starts a screen number: ":0.1" loses its last two characters,
        // while "my.host:0" stays whole.
        if (const std::size_t dot = name.rfind('.');
            colon != std::string_view::npos && dot != std::string_view::npos && dot > colon) {
            name.remove_suffix(name.size() - dot);
        }
    } else {
        return false;
    }
    // A slash in the name would put the socket in another folder.
    if (name.empty() || name.find('/') != std::string_view::npos) {
        return false;
    }
    constexpr std::string_view SocketFolder = "/quorvel/resident-";
    const std::size_t runtimeLength = Length(runtimeFolder);
    const std::size_t kindLength = Length(kind);
    const std::size_t total = runtimeLength + SocketFolder.size() + kindLength + name.size();
    // "/run/user/1000" with "wayland-0" makes 14 + 18 + 8 + 9 = 49 characters, so out needs 50
    // bytes with the NUL. The address limit holds even when out is larger.
    if (total > SocketPathLimit || total + 1 > capacity) {
        return false;
    }
    char* at = out;
    std::memcpy(at, runtimeFolder, runtimeLength);
    at += runtimeLength;
    std::memcpy(at, SocketFolder.data(), SocketFolder.size());
    at += SocketFolder.size();
    std::memcpy(at, kind, kindLength);
    at += kindLength;
    std::memcpy(at, name.data(), name.size());
    at += name.size();
    *at = '\0';
    return true;
}

} // namespace quorvel::resident
