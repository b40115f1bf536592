#pragma once

#include "platform/clipboard_reader.h"
#include "platform/wayland/data_control_session.h"
#include "platform/xcb/wake_event.h"

#include <QObject>
#include <chrono>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace quorvel {

// Reads the Wayland selection through the compositor's data-control protocol, which needs no
// surface and no keyboard focus, on a worker thread over a connection of its own, so an owner
// that answers late, never, or with megabytes never holds up the window. Answers go to the thread
// that made the reader, through its event loop. Requests made while a read runs share the next
// read. Destroying the reader ends a pending read at once; its answer is then never delivered.
class DataControlClipboardReader final : public ClipboardReader {
public:
    enum class FirstRead {
        WhenAsked,
        // Reads as soon as the reader is made and gives that answer to the first ReadText, so a
        // start-up read does not wait for the window to be built; later calls read afresh.
        AtOnce,
    };

    // How long the owner may stay silent (between two of its events) before the text counts as
    // unknown.
    static constexpr std::chrono::milliseconds DefaultSilenceLimit{2000};
    // How long a whole read may take, however steadily the owner keeps sending, before the text
    // counts as unknown.
    static constexpr std::chrono::milliseconds DefaultOverallLimit{60000};

    // Nothing when WAYLAND_DISPLAY names no compositor or it offers no data-control protocol.
    // Throws std::system_error when the wake descriptor or the thread cannot be made.
    static std::unique_ptr<DataControlClipboardReader>
    Make(std::chrono::milliseconds silenceLimit = DefaultSilenceLimit,
         FirstRead firstRead = FirstRead::WhenAsked,
         std::chrono::milliseconds overallLimit = DefaultOverallLimit);
    DataControlClipboardReader(const DataControlClipboardReader&) = delete;
    DataControlClipboardReader& operator=(const DataControlClipboardReader&) = delete;
    ~DataControlClipboardReader() override;

    void ReadText(std::function<void(ClipboardText)> done) override;

    // True when the answer read at once has arrived and waits for the first ReadText.
    bool HoldsFirstAnswer() const { return firstAnswer_ == FirstAnswer::Held; }

private:
    DataControlClipboardReader(std::unique_ptr<DataControlSession> session,
                               std::chrono::milliseconds silenceLimit, FirstRead firstRead,
                               std::chrono::milliseconds overallLimit);

    using Done = std::function<void(ClipboardText)>;
    enum class FirstAnswer { None, Reading, Held };

    void Work(const std::stop_token& stop);
    std::vector<Done> TakeWaiting();
    void Deliver(std::vector<Done> waiting, ClipboardText text);
    // Posts one answer to the caller's thread.
    void Post(Done done, ClipboardText text);
    void TakeFirstAnswer(ClipboardText text);

    const std::chrono::milliseconds silenceLimit_;
    const std::chrono::milliseconds overallLimit_;
    // Lives on the caller's thread; answers are posted to it. Shared with the posted answers so
    // one that destroys the reader can finish its own call.
    std::unique_ptr<QObject> context_;
    std::shared_ptr<bool> alive_;
    int delivering_ = 0; // answers running on the caller's thread right now
    // The read made at once; touched on the caller's thread only.
    FirstAnswer firstAnswer_ = FirstAnswer::None;
    Done firstTaker_;
    ClipboardText firstText_;
    std::unique_ptr<DataControlSession> session_; // the worker's once it runs
    WakeEvent wake_;
    std::mutex mutex_;
    std::vector<Done> waiting_;
    std::jthread worker_; // last: stopped and joined before everything above goes
};

} // namespace quorvel
