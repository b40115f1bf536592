/*
 * Handles one request from start to end: reads a frame, takes the url out of its JSON, starts the
 * chosen program with it and writes one answer. CheckMessage turns every refusal into an error
 * text, and ServeOneMessage sends that text both to stderr and to the browser. Nothing is launched
 * unless the checks passed.
 */
#include "browser/host/serve_message.h"

#include "browser/host/json_reader.h"
#include "browser/host/json_writer.h"
#include "browser/host/message_framing.h"
#include "browser/host/program_launch.h"

#include <cstdio>
#include <string_view>

namespace quorvel::host {
namespace {

inline constexpr std::size_t MaxUrlBytes = std::size_t{8} * 1024;

// An empty `error` is the sign of success, not a filled `url`: an empty url string also passes the
// checks.
struct Checked {
    std::string url;
    std::string error;
};

Checked CheckMessage(const Frame& frame) {
    Checked checked;
    switch (frame.status) {
    case FrameStatus::Read:
        break;
    case FrameStatus::Closed:
        checked.error = "no message";
        return checked;
    case FrameStatus::Truncated:
        checked.error = "the message ended early";
        return checked;
    case FrameStatus::TooLong:
        checked.error = "the message is longer than 64 KiB";
        return checked;
    case FrameStatus::ReadError:
        checked.error = "cannot read the message";
        return checked;
    }
    const JsonReadResult read = ReadJsonObject(frame.body);
    if (!read.object) {
        checked.error = "the message is not valid JSON: " + read.error;
        return checked;
    }
    const JsonMember* url = read.object->Find("url");
    if (url == nullptr) {
        checked.error = "the message has no url";
    } else if (url->kind != JsonKind::String) {
        // The order matters: `text` is filled only for strings, so the kind is settled before its
        // size and content are looked at.
        checked.error = "the url is not a string";
    } else if (url->text.size() > MaxUrlBytes) {
        checked.error = "the url is longer than 8 KiB";
    } else if (url->text.find('\0') != std::string::npos) {
        // An argument ends at its first NUL: the program would get another address.
        checked.error = "the url holds a NUL character";
    } else {
        checked.url = url->text;
    }
    return checked;
}

// Gives back `code` even when the write fails, so the exit status tells how the request went, not
// whether the browser got the answer.
int Answer(int out, const std::string& answer, int code) {
    if (!WriteFrame(out, answer)) {
        std::fputs("quorvel-native-host: cannot write the answer\n", stderr);
    }
    return code;
}

} // namespace

int ServeOneMessage(int in, int out, const std::string& hostPath) {
    const Checked checked = CheckMessage(ReadFrame(in));
    if (!checked.error.empty()) {
        // Diagnostics go to stderr because main passes standard output as `out`, where stray text
        // would corrupt the frame.
        std::fprintf(stderr, "quorvel-native-host: %s\n", checked.error.c_str());
        return Answer(out, ErrorAnswer(checked.error), 1);
    }
    const LaunchResult launched = LaunchDetached(ChooseProgram(hostPath), checked.url);
    if (!launched.started) {
        std::fprintf(stderr, "quorvel-native-host: %s\n", launched.error.c_str());
        return Answer(out, ErrorAnswer(launched.error), 1);
    }
    // Success means that the program was started; the host does not wait for it or learn how it
    // ended.
    return Answer(out, OkAnswer(), 0);
}

} // namespace quorvel::host
