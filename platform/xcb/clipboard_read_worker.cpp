/*
 * Reads the clipboard on a thread of its own and answers on the thread that created the reader.
 * ReadText queues a callback and signals wake_; Work takes the whole queue, makes one read for all
 * of it, and the answers are posted through context_ to that thread's event loop. The mutex guards
 * only waiting_. The first-answer fields and delivering_ have no lock because the worker thread
 * never touches them, so ReadText must be called on the creating thread.
 */
#include "platform/xcb/clipboard_read_worker.h"

#include <QMetaObject>
#include <exception>
#include <poll.h>
#include <utility>

namespace quorvel {

// Waits without a timeout. Only the wake event is consumed; input on the connection is left for
// the caller. A signal can end the poll early, so the caller has to look again at what it waits
// for.
void WaitForWake(const WakeEvent& wake, int connection) {
    pollfd watched[2] = {
        {wake.Descriptor(), POLLIN, 0},
        {connection, POLLIN, 0},
    };
    ::poll(watched, 2, -1);
    if (watched[0].revents != 0) {
        wake.Clear();
    }
}

ClipboardReadWorker::ClipboardReadWorker(OpenSession open, FirstRead firstRead)
    : context_(std::make_unique<QObject>()), alive_(std::make_shared<bool>(true)),
      worker_([this, open = std::move(open)](const std::stop_token& stop) { Work(open, stop); }) {
    if (firstRead == FirstRead::AtOnce) {
        firstAnswer_ = FirstAnswer::Reading;
        {
            const std::lock_guard lock(mutex_);
            waiting_.push_back([this](ClipboardText text) { TakeFirstAnswer(std::move(text)); });
        }
        wake_.Signal();
    }
}

ClipboardReadWorker::~ClipboardReadWorker() {
    // The stop request also signals wake_ through the callback in Work. Joining before alive_
    // turns false means that nothing new can be posted afterwards.
    worker_.request_stop();
    worker_.join();
    *alive_ = false;
    if (delivering_ > 0) {
        // An answer is destroying its worker: the context is still inside that call.
        context_.release()->deleteLater();
    }
}

void ClipboardReadWorker::ReadText(Done done) {
    // A held answer serves one caller and is posted, not called directly, so done never runs
    // inside ReadText.
    if (firstAnswer_ == FirstAnswer::Held) {
        firstAnswer_ = FirstAnswer::None;
        Post(std::move(done), std::exchange(firstText_, {}));
        return;
    }
    // Only one caller can take the running first read; the next one is queued for a later read.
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

std::vector<ClipboardReadWorker::Done> ClipboardReadWorker::TakeWaiting() {
    const std::lock_guard lock(mutex_);
    return std::exchange(waiting_, {});
}

void ClipboardReadWorker::Work(const OpenSession& open, const std::stop_token& stop) {
    const std::stop_callback wakeOnStop(stop, [this] { wake_.Signal(); });
    // Opened ahead of the first request, which keeps it off the start-up read's path.
    const std::unique_ptr<ClipboardReadSession> session = open();
    while (!stop.stop_requested()) {
        std::vector<Done> waiting = TakeWaiting();
        if (waiting.empty()) {
            session->WaitIdle(wake_);
            continue;
        }
        std::optional<ClipboardText> text;
        try {
            text = session->Read(wake_, stop);
        } catch (const std::exception&) {
            // Out of memory for a huge answer: the text is unknown, not empty.
            text = ClipboardText{false, {}};
        }
        // No result ends the thread, and the callbacks taken above are dropped uncalled.
        if (!text) {
            return;
        }
        Deliver(std::move(waiting), std::move(*text));
    }
}

void ClipboardReadWorker::Deliver(std::vector<Done> waiting, ClipboardText text) {
    if (waiting.empty()) {
        return;
    }
    // Every caller but the last gets a copy; the last gets the text itself.
    for (std::size_t i = 0; i + 1 < waiting.size(); ++i) {
        Post(std::move(waiting[i]), text);
    }
    Post(std::move(waiting.back()), std::move(text));
}

void ClipboardReadWorker::Post(Done done, ClipboardText text) {
    QMetaObject::invokeMethod(
        context_.get(),
        [this, alive = alive_, done = std::move(done), text = std::move(text)]() mutable {
            if (!*alive) {
                return;
            }
            ++delivering_;
            done(std::move(text));
            // done may have destroyed this reader, and delivering_ with it. The lambda's own share
            // of alive can still be read.
            if (*alive) {
                --delivering_;
            }
        },
        Qt::QueuedConnection);
}

void ClipboardReadWorker::TakeFirstAnswer(ClipboardText text) {
    if (!firstTaker_) {
        firstText_ = std::move(text);
        firstAnswer_ = FirstAnswer::Held;
        return;
    }
    // Reset before the call, so a ReadText made from within the answer is queued as an ordinary
    // request.
    firstAnswer_ = FirstAnswer::None;
    // Last: the answer may destroy the reader.
    std::exchange(firstTaker_, {})(std::move(text));
}

} // namespace quorvel
