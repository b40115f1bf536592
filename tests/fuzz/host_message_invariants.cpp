/*
 * Checks the messages a browser sends to the native host, from three sides, on one and the same
 * input. It is read as a framed message through a real pipe, then as JSON text, then as a plain
 * text that is quoted into a message and read back. Each check works out by itself what the host
 * code should answer and returns an empty string when the two agree, or a sentence naming the
 * broken rule. The entry point at the end runs them in order and stops at the first sentence.
 */
#include "tests/fuzz/host_message_invariants.h"

#include "browser/host/json_reader.h"
#include "browser/host/json_writer.h"
#include "browser/host/message_framing.h"
#include "tests/fuzz/utf8_reference.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quorvel::fuzz {
namespace {

// The input written into a real pipe, the writer closed, read as the host reads its stdin.
std::string CheckFrame(std::string_view input) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return {};
    }
    // A fuzz input fits the pipe's buffer (64 KiB), so writing it whole never waits.
    const bool written =
        ::write(ends[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
    ::close(ends[1]);
    const host::Frame frame = host::ReadFrame(ends[0]);
    ::close(ends[0]);
    if (!written) {
        return {};
    }
    host::FrameStatus expected = host::FrameStatus::Closed;
    std::uint32_t length = 0;
    // The length is the first four bytes in the machine's own byte order. With fewer bytes it
    // stays 0 and the size test below decides.
    if (input.size() >= sizeof length) {
        std::memcpy(&length, input.data(), sizeof length);
    }
    if (input.empty()) {
        expected = host::FrameStatus::Closed;
    } else if (input.size() < sizeof length) {
        // The order of these cases matters. Too long is judged before missing bytes, so a bare
        // four-byte header announcing more than the bound is TooLong, not Truncated. The
        // subtraction cannot wrap, since shorter inputs were taken out above: 10 bytes announcing
        // 6 are Read, and announcing 7 are Truncated.
        expected = host::FrameStatus::Truncated;
    } else if (length > host::MaxMessageBytes) {
        expected = host::FrameStatus::TooLong;
    } else if (input.size() - sizeof length < length) {
        expected = host::FrameStatus::Truncated;
    } else {
        expected = host::FrameStatus::Read;
    }
    if (frame.status != expected) {
        return "ReadFrame's status differs from what the bytes announce";
    }
    // Bytes after the announced body are allowed and must not show up in it.
    if (expected == host::FrameStatus::Read && frame.body != input.substr(sizeof length, length)) {
        return "ReadFrame's body is not the announced bytes";
    }
    if (expected != host::FrameStatus::Read && !frame.body.empty()) {
        return "ReadFrame gave a body with a frame it did not read";
    }
    return {};
}

std::string CheckJson(std::string_view input) {
    const host::JsonReadResult read = host::ReadJsonObject(input);
    if (!read.object) {
        return read.error.empty() ? "ReadJsonObject refused without saying why" : "";
    }
    if (!IsUtf8ByTheTable(input)) {
        return "ReadJsonObject took a text that is not UTF-8";
    }
    for (const host::JsonMember& member : read.object->members) {
        if (!IsUtf8ByTheTable(member.name) || !IsUtf8ByTheTable(member.text)) {
            return "ReadJsonObject decoded a name or a text into bytes that are not UTF-8";
        }
        // Compares addresses, not contents: if two members share a name, Find can return just one
        // of them, so the other fails here.
        if (read.object->Find(member.name) != &member) {
            return "ReadJsonObject kept a name twice";
        }
    }
    return {};
}

std::string CheckQuotedReadsBack(std::string_view text) {
    // The rule covers well-formed UTF-8 only; other bytes are passed over.
    if (!IsUtf8ByTheTable(text)) {
        return {};
    }
    const std::string message = "{\"url\":" + host::JsonQuoted(text) + "}";
    const host::JsonReadResult read = host::ReadJsonObject(message);
    // A refused message leaves url null, which counts as a failure to read back.
    const host::JsonMember* url = read.object ? read.object->Find("url") : nullptr;
    if (url == nullptr || url->kind != host::JsonKind::String || url->text != text) {
        return "a text quoted by JsonQuoted does not read back as itself";
    }
    return {};
}

} // namespace

std::string BrokenHostMessageInvariant(std::string_view input) {
    for (const auto check : {CheckFrame, CheckJson, CheckQuotedReadsBack}) {
        if (std::string broken = check(input); !broken.empty()) {
            return broken;
        }
    }
    return {};
}

} // namespace quorvel::fuzz
