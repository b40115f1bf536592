#pragma once

#include "platform/clipboard_reader.h"
#include "platform/wayland/data_control_session.h"
#include "platform/xcb/clipboard_read_worker.h"

#include <chrono>
#include <memory>
#include <string>

namespace quorvel {

// Reads the Wayland selection through the compositor's data-control protocol, which needs no
// surface and no keyboard focus, over a connection of its own, through a ClipboardReadWorker.
class DataControlClipboardReader final : public ThreadedClipboardReader {
public:
    // Nothing when `socket` (empty: WAYLAND_DISPLAY) names no compositor or it offers no
    // data-control protocol. Throws std::system_error when the wake descriptor or the thread
    // cannot be made.
    static std::unique_ptr<DataControlClipboardReader>
    Make(std::chrono::milliseconds silenceLimit = DefaultSilenceLimit,
         FirstRead firstRead = FirstRead::WhenAsked,
         std::chrono::milliseconds overallLimit = DefaultOverallLimit,
         const std::string& socket = {});
    DataControlClipboardReader(const DataControlClipboardReader&) = delete;
    DataControlClipboardReader& operator=(const DataControlClipboardReader&) = delete;
    ~DataControlClipboardReader() override;

private:
    DataControlClipboardReader(std::unique_ptr<DataControlSession> session,
                               std::chrono::milliseconds silenceLimit, FirstRead firstRead,
                               std::chrono::milliseconds overallLimit, std::string socket);
};

} // namespace quorvel
