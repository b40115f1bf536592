#include "platform/wayland/data_control_clipboard_reader.h"

#include "platform/wayland/data_control_session.h"

#include <QMetaObject>
#include <exception>
#include <poll.h>
#include <utility>

namespace quorvel {
namespace {

// How long the start may wait for the compositor to list its globals.
constexpr std::chrono::milliseconds ConnectPatience{2000};

// Sleeps until a request or the stop arrives; late events of the connection are dispatched.
void WaitIdle(DataControlSession* session, const WakeEvent& wake) {
    const bool connected = session != nullptr && session->Connected();
    pollfd watched[2] = {
        {wake.Descriptor(), POLLIN, 0},
        {connected ? session->Descriptor() : -1, POLLIN, 0},
    };
    ::poll(watched, 2, -1);
    if (watched[0].revents != 0) {
        wake.Clear();
    }
    if (connected) {
        session->DiscardEvents();
    }
}

} // namespace

std::unique_ptr<DataControlClipboardReader>
DataControlClipboardReader::Make(std::chrono::milliseconds silenceLimit, FirstRead firstRead,
                                 std::chrono::milliseconds overallLimit) {
    std::unique_ptr<DataControlSession> session = DataControlSession::Connect(ConnectPatience);
    if (!session) {
        return nullptr;
    }
    return std::unique_ptr<DataControlClipboardReader>(
        new DataControlClipboardReader(std::move(session), silenceLimit, firstRead, overallLimit));
}

DataControlClipboardReader::DataControlClipboardReader(std::unique_ptr<DataControlSession> session,
                                                       std::chrono::milliseconds silenceLimit,
                                                       FirstRead firstRead,
                                                       std::chrono::milliseconds overallLimit)
    : silenceLimit_(silenceLimit), overallLimit_(overallLimit),
      context_(std::make_unique<QObject>()), alive_(std::make_shared<bool>(true)),
      session_(std::move(session)), worker_([this](const std::stop_token& stop) { Work(stop); }) {
    if (firstRead == FirstRead::AtOnce) {
        firstAnswer_ = FirstAnswer::Reading;
        {
            const std::lock_guard lock(mutex_);
            waiting_.push_back([this](ClipboardText text) { TakeFirstAnswer(std::move(text)); });
        }
        wake_.Signal();
    }
}

DataControlClipboardReader::~DataControlClipboardReader() {
    worker_.request_stop();
    worker_.join();
    *alive_ = false;
    if (delivering_ > 0) {
        // An answer is destroying its reader: the context is still inside that call.
        context_.release()->deleteLater();
    }
}

void DataControlClipboardReader::ReadText(std::function<void(ClipboardText)> done) {
    if (firstAnswer_ == FirstAnswer::Held) {
        firstAnswer_ = FirstAnswer::None;
        Post(std::move(done), std::exchange(firstText_, {}));
        return;
    }
    if (firstAnswer_ == FirstAnswer::Reading && !firstTaker_) {
        firstTaker_ = std::move(done);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(done));
    }
    wake_.Signal();
}

std::vector<DataControlClipboardReader::Done> DataControlClipboardReader::TakeWaiting() {
    const std::lock_guard lock(mutex_);
    return std::exchange(waiting_, {});
}

void DataControlClipboardReader::Work(const std::stop_token& stop) {
    const std::stop_callback wakeOnStop(stop, [this] { wake_.Signal(); });
    // Connected before the thread started, so the start-up read needs no time for it.
    std::unique_ptr<DataControlSession> session = std::move(session_);
    while (!stop.stop_requested()) {
        std::vector<Done> waiting = TakeWaiting();
        if (waiting.empty()) {
            WaitIdle(session.get(), wake_);
            continue;
        }
        std::optional<ClipboardText> text;
        try {
            if (!session || !session->Connected()) {
                // The compositor restarted or dropped the connection: connect afresh.
                session = DataControlSession::Connect(silenceLimit_);
            }
            text = session && session->Connected()
                       ? session->Read(silenceLimit_, overallLimit_, wake_, stop)
                       : ClipboardText{false, {}};
        } catch (const std::exception&) {
            // Out of memory for a huge answer: the text is unknown, not empty.
            text = ClipboardText{false, {}};
        }
        if (!text) {
            return;
        }
        Deliver(std::move(waiting), std::move(*text));
    }
}

void DataControlClipboardReader::Deliver(std::vector<Done> waiting, ClipboardText text) {
    if (waiting.empty()) {
        return;
    }
    // Every caller but the last gets a copy; the last gets the text itself.
    for (std::size_t i = 0; i + 1 < waiting.size(); ++i) {
        Post(std::move(waiting[i]), text);
    }
    Post(std::move(waiting.back()), std::move(text));
}

void DataControlClipboardReader::Post(Done done, ClipboardText text) {
    QMetaObject::invokeMethod(
        context_.get(),
        [this, alive = alive_, done = std::move(done), text = std::move(text)]() mutable {
            if (!*alive) {
                return;
            }
            ++delivering_;
            done(std::move(text));
            if (*alive) {
                --delivering_;
            }
        },
        Qt::QueuedConnection);
}

void DataControlClipboardReader::TakeFirstAnswer(ClipboardText text) {
    if (!firstTaker_) {
        firstText_ = std::move(text);
        firstAnswer_ = FirstAnswer::Held;
        return;
    }
    firstAnswer_ = FirstAnswer::None;
    // Last: the answer may destroy the reader.
    std::exchange(firstTaker_, {})(std::move(text));
}

} // namespace quorvel
