#include "platform/wayland/data_control_clipboard_reader.h"

#include "platform/qt/log_category.h"
#include "platform/wayland/data_control_session.h"

#include <utility>

namespace quorvel {
namespace {

// How long the start may wait for the compositor to list its globals.
constexpr std::chrono::milliseconds ConnectPatience{2000};

class DataControlReadSession final : public ClipboardReadSession {
public:
    DataControlReadSession(std::unique_ptr<DataControlSession> session,
                           std::chrono::milliseconds silenceLimit,
                           std::chrono::milliseconds overallLimit, std::string socket)
        : silenceLimit_(silenceLimit), overallLimit_(overallLimit), socket_(std::move(socket)),
          session_(std::move(session)) {}

    // Late events of the connection are dispatched.
    void WaitIdle(const WakeEvent& wake) override {
        const bool connected = session_ != nullptr && session_->Connected();
        WaitForWake(wake, connected ? session_->Descriptor() : -1);
        if (connected) {
            session_->DiscardEvents();
        }
    }

    std::optional<ClipboardText> Read(const WakeEvent& wake, const std::stop_token& stop) override {
        const auto ends = std::chrono::steady_clock::now() + overallLimit_;
        for (int attempt = 0;; ++attempt) {
            if (!session_ || !session_->Connected()) {
                // The compositor restarted or dropped the connection: connect afresh.
                session_ = DataControlSession::Connect(silenceLimit_, socket_);
            }
            if (!session_ || !session_->Connected()) {
                return ClipboardText{false, {}};
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                ends - std::chrono::steady_clock::now());
            std::optional<ClipboardText> text = session_->Read(silenceLimit_, left, wake, stop);
            // A connection that broke under the read says nothing of the owner: the client
            // library ends it for an offer the compositor sent to the last read's device on its
            // way out. Read once more over a new one, within what is left of the limit.
            if (!text || text->readable || session_->Connected() || attempt > 0) {
                return text;
            }
            qCWarning(clipboardLog) << "The Wayland connection broke during a clipboard read;"
                                    << "reading again over a new one";
        }
    }

private:
    const std::chrono::milliseconds silenceLimit_;
    const std::chrono::milliseconds overallLimit_;
    const std::string socket_;
    std::unique_ptr<DataControlSession> session_;
};

} // namespace

std::unique_ptr<DataControlClipboardReader>
DataControlClipboardReader::Make(std::chrono::milliseconds silenceLimit, FirstRead firstRead,
                                 std::chrono::milliseconds overallLimit,
                                 const std::string& socket) {
    std::unique_ptr<DataControlSession> session =
        DataControlSession::Connect(ConnectPatience, socket);
    if (!session) {
        return nullptr;
    }
    return std::unique_ptr<DataControlClipboardReader>(new DataControlClipboardReader(
        std::move(session), silenceLimit, firstRead, overallLimit, socket));
}

// Connected before the thread starts, so the start-up read needs no time for it; the worker
// takes the connection over as it starts.
DataControlClipboardReader::DataControlClipboardReader(std::unique_ptr<DataControlSession> session,
                                                       std::chrono::milliseconds silenceLimit,
                                                       FirstRead firstRead,
                                                       std::chrono::milliseconds overallLimit,
                                                       std::string socket)
    : ThreadedClipboardReader(
          // A std::function must be copyable: the connection waits in a shared holder.
          [held = std::make_shared<std::unique_ptr<ClipboardReadSession>>(
               std::make_unique<DataControlReadSession>(std::move(session), silenceLimit,
                                                        overallLimit, std::move(socket)))] {
              return std::move(*held);
          },
          firstRead) {}

DataControlClipboardReader::~DataControlClipboardReader() = default;

} // namespace quorvel
