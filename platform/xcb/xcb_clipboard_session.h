#pragma once

#include "platform/clipboard_reader.h"
#include "platform/xcb/text_target.h"
#include "platform/xcb/wake_event.h"

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <unordered_map>
#include <xcb/xcb.h>

namespace quorvel {

class SelectionConversion;

struct SelectionAtoms {
    xcb_atom_t clipboard = XCB_NONE;
    xcb_atom_t targets = XCB_NONE;
    xcb_atom_t utf8String = XCB_NONE;
    xcb_atom_t incr = XCB_NONE;
    // Where owners put their answer on the requestor window: a few names, one per read, so an
    // owner's transfer for an earlier run's requestor is not fed into this one, and few enough
    // that the server's atoms do not pile up.
    std::array<xcb_atom_t, 8> properties{};
};

// The reader's own connection to the X server named by DISPLAY, and one CLIPBOARD read at a
// time on it. Used by the reader's worker thread only.
class XcbClipboardSession final {
public:
    XcbClipboardSession();
    XcbClipboardSession(const XcbClipboardSession&) = delete;
    XcbClipboardSession& operator=(const XcbClipboardSession&) = delete;
    ~XcbClipboardSession();

    // False once the connection failed; a failed session stays failed.
    bool Connected() const;
    int Descriptor() const;

    // Asks the owner for its TARGETS (the first few thousand) and converts CLIPBOARD to the
    // best text target listed; an owner that refuses TARGETS is asked for UTF8_STRING, else
    // STRING. One that refuses all of them holds no text. An owner silent for `silenceLimit` is
    // noted as slow and waited for; the read gives up (readable = false) after `overallLimit` in
    // all, when the owner dies mid-answer, or when a text it holds cannot be read whole. Returns
    // nothing when `stop` was requested; `wake` is signalled to interrupt the wait.
    std::optional<ClipboardText> Read(std::chrono::milliseconds silenceLimit,
                                      std::chrono::milliseconds overallLimit, const WakeEvent& wake,
                                      const std::stop_token& stop);

    // Throws away what arrived while idle, such as the late answer of an owner given up on.
    void DiscardEvents();

private:
    struct ConnectionCloser {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };

    // `cut`: the owner listed more than `listed`.
    std::optional<ClipboardText> ReadListed(SelectionConversion& conversion,
                                            std::span<const xcb_atom_t> listed, bool cut);
    std::optional<ClipboardText> ReadUnlisted(SelectionConversion& conversion);
    // Learns the names of atoms not met before, all requests sent before the first reply.
    void Classify(std::span<const xcb_atom_t> atoms);
    TextTarget TargetOf(xcb_atom_t atom);
    std::optional<std::string> Decoded(xcb_atom_t type, std::string bytes);

    std::unique_ptr<xcb_connection_t, ConnectionCloser> connection_;
    xcb_window_t root_ = XCB_NONE;
    SelectionAtoms atoms_;
    std::unordered_map<xcb_atom_t, TextTarget> targets_; // atoms never change their name
};

} // namespace quorvel
