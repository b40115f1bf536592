/*
 * Checks both directions of the exchange between a launcher and a resident instance. An activation
 * message is parsed directly and also sent through a real socket connection, and the two outcomes
 * are compared. A report is walked frame by frame until it ends, is refused or needs more bytes.
 * In both directions, whatever is accepted is encoded again and must give the same bytes, and the
 * views handed out must lie inside the input. The result is empty or names the first rule that
 * broke.
 */
#include "tests/fuzz/resident_message_invariants.h"

#include "platform/posix/resident_listener.h"
#include "platform/posix/resident_protocol.h"

#include <algorithm>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace quorvel::fuzz {
namespace {

using resident::ParseState;

// An empty part passes wherever it points, since nothing can be read through it.
bool Inside(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() &&
                            part.data() + part.size() <= whole.data() + whole.size());
}

// The connection as a resident instance meets it: the bytes arrive in pieces whose sizes the
// input's first byte picks.
ResidentConnection::Progress ThroughConnection(std::string_view bytes) {
    int ends[2];
    // Both ends are used from this one thread, so they must not block: a send into a full socket
    // fails instead of waiting for a reader that cannot run.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) {
        return ResidentConnection::Progress::Closed;
    }
    ResidentConnection connection(ends[0]);
    // A first byte of 0 sends one byte at a time, 2 sends pieces of 129, and 255 sends pieces of
    // 16321.
    const std::size_t piece = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) * 64;
    ResidentConnection::Progress last = ResidentConnection::Progress::Waiting;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const std::size_t size = std::min(piece, bytes.size() - at);
        if (::send(ends[1], bytes.data() + at, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) {
            break; // a full socket: what was read so far decides
        }
        // Reading after each piece makes the connection meet partial messages. The first answer
        // other than Waiting is final, and the rest is not sent.
        last = connection.ReadAvailable();
        if (last != ResidentConnection::Progress::Waiting) {
            break;
        }
    }
    ::close(ends[1]);
    // The sending end is closed after the last read, so Waiting here means the bytes ran out, not
    // that the connection saw the end of the stream.
    return last;
}

} // namespace

std::string BrokenResidentMessageInvariant(std::string_view bytes) {
    const resident::ParseResult parsed = resident::ParseActivation(bytes);
    if (parsed.state == ParseState::Complete) {
        const resident::Activation& a = parsed.activation;
        for (const std::string_view field : {a.sourceText, a.workingFolder, a.display,
                                             a.activationToken, a.startupId, a.selection}) {
            if (!Inside(field, bytes)) {
                return "a field views outside the input";
            }
        }
        if (parsed.length != bytes.size()) {
            return "a complete message that is not the whole input";
        }
        // Comparing bytes, not fields, means a message has one accepted encoding: a variant that
        // parses to the same fields but encodes differently breaks the rule.
        std::vector<char> again(resident::MaxMessageBytes);
        const std::size_t length = resident::EncodeActivation(a, again.data(), again.size());
        if (std::string_view(again.data(), length) != bytes) {
            return "a message does not read back to its bytes";
        }
        // The emptiness test comes first, because the first character is looked at next.
        if (a.workingFolder.empty() || a.workingFolder[0] != '/' || a.display.empty()) {
            return "a message without an absolute folder or a display was taken";
        }
    }
    if (bytes.size() > resident::MaxMessageBytes && parsed.state != ParseState::Refused) {
        return "more than a message's limit was not refused";
    }
    // The message the header announces, when the input is longer: the connection may take it
    // before the rest arrives (the launcher's Go follows it).
    std::string_view announced = bytes;
    if (bytes.size() >= resident::HeaderBytes) {
        std::size_t body = 0;
        // The body length is little-endian in bytes 4 to 7, so 05 01 00 00 is 5 + 256 = 261.
        // Reading them relies on HeaderBytes being at least 8.
        for (std::size_t i = 0; i < 4; ++i) {
            body |= static_cast<std::size_t>(static_cast<unsigned char>(bytes[4 + i])) << (8 * i);
        }
        announced = bytes.substr(0, std::min(bytes.size(), resident::HeaderBytes + body));
    }
    const bool message = resident::ParseActivation(announced).state == ParseState::Complete;
    const ResidentConnection::Progress progress = ThroughConnection(bytes);
    const bool taken = progress == ResidentConnection::Progress::Ready;
    if (taken && !message) {
        return "the connection took what is not a message";
    }
    // A connection must take a message that is the whole input. With bytes after it, taking it is
    // allowed but not demanded, as a piece may carry some of them along with the message's end.
    if (message && !taken && announced.size() == bytes.size()) {
        return "the connection did not take a message";
    }
    return {};
}

std::string BrokenResidentReportInvariant(std::string_view bytes) {
    // Frame by frame, as the launcher reads a report: each frame is taken whole, inside the
    // input, and reads back to its bytes; the walk ends.
    std::string_view left = bytes;
    // The walk ends because a saved line must have a length above zero, so each pass shortens what
    // is left. It also makes left[0] valid in the cases below.
    while (!left.empty()) {
        const resident::ReportFrame frame = resident::ParseReportFrame(left);
        switch (frame.part) {
        case resident::ReportPart::NeedMore: {
            const auto kind = static_cast<unsigned char>(left[0]);
            // Waiting is right in two cases: a status frame still shorter than its fixed size, or
            // a saved line. A full status frame or an unknown kind must be decided at once.
            if (kind == resident::StatusFrame ? left.size() >= resident::StatusFrameBytes
                                              : kind != resident::SavedLineFrame) {
                return "a whole frame or a wrong one waits for more";
            }
            return {};
        }
        case resident::ReportPart::Refused:
            // Any second byte is a valid status, so a status frame can be incomplete but not
            // wrong.
            if (static_cast<unsigned char>(left[0]) == resident::StatusFrame) {
                return "a status frame was refused";
            }
            return {};
        case resident::ReportPart::Status:
            if (frame.length != resident::StatusFrameBytes ||
                frame.status != static_cast<unsigned char>(left[1])) {
                return "a status frame read wrong";
            }
            // The last frame: what follows is not read.
            return {};
        case resident::ReportPart::SavedLine: {
            // The length is checked against the remaining bytes before it sizes the buffer and
            // moves the walk on.
            if (frame.length == 0 || frame.length > left.size() || !Inside(frame.line, left) ||
                frame.line.size() > resident::MaxSavedLineBytes) {
                return "a saved line views outside its frame";
            }
            // The buffer is exactly the frame's length, so the encoder must fill it completely to
            // match.
            std::string again(frame.length, '\0');
            if (resident::EncodeSavedLine(frame.line, again.data(), again.size()) != frame.length ||
                again != left.substr(0, frame.length)) {
                return "a saved line does not read back to its bytes";
            }
            left.remove_prefix(frame.length);
            break;
        }
        }
    }
    return {};
}

} // namespace quorvel::fuzz
