#include "platform/sound/qt_cue_player.h"

#include "platform/sound/cue_output.h"
#include "platform/sound/sound_log.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QString>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <cstring>

namespace quorvel {
namespace {

// How long the player's end waits for a sound server that does not answer; the sound thread is
// then left to the ending process rather than holding it up.
constexpr int ShutdownWaitMs = 2000;

// The sound system reports a missing server or device on the thread that asked. The cue is then
// lost on purpose, so those reports are dropped; every other thread's messages pass on, and so
// do the player's own (quorvel.sound), which are heard only when asked for.
thread_local bool g_soundThread = false;
std::atomic<QtMessageHandler> g_previousHandler = nullptr;

void DropSoundThreadMessages(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
    const QtMessageHandler previous = g_previousHandler.load();
    const bool ours = context.category != nullptr &&
                      std::strcmp(context.category, soundLog().categoryName()) == 0;
    if ((g_soundThread && !ours) || previous == nullptr) {
        return;
    }
    previous(type, context, message);
}

} // namespace

QtCuePlayer::QtCuePlayer() = default;

QtCuePlayer::~QtCuePlayer() {
    if (!thread_) {
        return;
    }
    CueOutput* output = output_.get();
    QMetaObject::invokeMethod(
        output,
        [output] {
            output->Stop();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    if (!thread_->wait(QDeadlineTimer(ShutdownWaitMs))) {
        // The thread is stuck inside the sound system: destroying it now would abort the
        // process, so it stays with the process until it ends.
        (void)thread_.release();
        (void)output_.release();
        return;
    }
    output_.reset();
    if (filterInstalled_) {
        qInstallMessageHandler(g_previousHandler.load());
    }
}

void QtCuePlayer::Play(std::string_view cueName) {
    if (!thread_) {
        StartSoundThread();
    }
    CueOutput* output = output_.get();
    const QString name = QString::fromUtf8(cueName.data(), static_cast<qsizetype>(cueName.size()));
    QMetaObject::invokeMethod(
        output, [output, name] { output->Play(name); }, Qt::QueuedConnection);
}

void QtCuePlayer::StartSoundThread() {
    const QtMessageHandler previous = qInstallMessageHandler(&DropSoundThreadMessages);
    // A second player finds the filter in place already and leaves it to the first.
    if (previous != &DropSoundThreadMessages) {
        g_previousHandler = previous;
        filterInstalled_ = true;
    }
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("quorvel-sound"));
    QObject::connect(thread_.get(), &QThread::started, [] { g_soundThread = true; });
    output_ = std::make_unique<CueOutput>();
    output_->moveToThread(thread_.get());
    thread_->start();
}

} // namespace quorvel
