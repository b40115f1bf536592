/*
 * Supplies the threaded clipboard reader with sessions that read over an X connection of their
 * own. The reader hands its base class a factory; each session made by it waits idle between
 * reads, and on a read passes the work to an XcbClipboardSession, replacing that one first if its
 * connection has broken.
 */
#include "platform/xcb/xcb_clipboard_reader.h"

#include "platform/xcb/under_wayland.h"
#include "platform/xcb/xcb_clipboard_session.h"

#include <utility>

namespace quorvel {
namespace {

class XcbReadSession final : public ClipboardReadSession {
public:
    XcbReadSession(std::chrono::milliseconds silenceLimit, std::chrono::milliseconds overallLimit)
        : silenceLimit_(silenceLimit), overallLimit_(overallLimit),
          session_(std::make_unique<XcbClipboardSession>()) {}

    // Late events of the connection are dropped.
    void WaitIdle(const WakeEvent& wake) override {
        const bool connected = session_->Connected();
        // A broken connection is left out of the wait, since its socket could count as ready at
        // once and turn the wait into a busy loop.
        WaitForWake(wake, connected ? session_->Descriptor() : -1);
        if (connected) {
            session_->DiscardEvents();
        }
    }

    std::optional<ClipboardText> Read(const WakeEvent& wake, const std::stop_token& stop) override {
        // One new connection is tried per read, so a failed server costs this read but not the
        // later ones.
        if (!session_->Connected()) {
            session_ = std::make_unique<XcbClipboardSession>();
        }
        return session_->Connected() ? session_->Read(silenceLimit_, overallLimit_, wake, stop)
                                     : ClipboardText{false, {}};
    }

private:
    const std::chrono::milliseconds silenceLimit_;
    const std::chrono::milliseconds overallLimit_;
    std::unique_ptr<XcbClipboardSession> session_;
};

} // namespace

// The factory captures both limits by value, so it does not depend on the constructor's arguments
// staying alive.
XcbClipboardReader::XcbClipboardReader(std::chrono::milliseconds silenceLimit, FirstRead firstRead,
                                       std::chrono::milliseconds overallLimit)
    : ThreadedClipboardReader(
          [silenceLimit, overallLimit]() -> std::unique_ptr<ClipboardReadSession> {
              return std::make_unique<XcbReadSession>(silenceLimit, overallLimit);
          },
          firstRead),
      underWayland_(UnderWayland()) {}

XcbClipboardReader::~XcbClipboardReader() = default;

} // namespace quorvel
