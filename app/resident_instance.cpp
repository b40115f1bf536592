#include "app/resident_instance.h"

#include "app/capture_run.h"
#include "app/resident_process_control.h"
#include "platform/posix/flock_instance_lock.h"
#include "platform/posix/resident_listener.h"
#include "platform/qt/instance_lock_path.h"
#include "platform/qt/log_category.h"
#include "platform/services/platform_services.h"
#include "platform/xcb/startup_notification.h"
#include "platform/xcb/xlib_request_records.h"
#include "ui/about/about_window.h"
#include "ui/main/capture_window.h"
#include "ui/main/window_pictures.h"

#include <QApplication>
#include <QPixmapCache>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <list>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace quorvel {
namespace {

// A launcher that connected and has not handed a run over yet; dropped when it stalls, so a
// hostile or stuck client holds nothing for long.
constexpr std::chrono::seconds PendingLimit{2};

class ResidentInstance final : public QObject {
public:
    explicit ResidentInstance(ResidentListener& listener) : listener_(listener) {
        // Made now, while nobody waits: the first activation finds the skin ready.
        PicturesForTheScreen().Skin();
        accepting_ = std::make_unique<QSocketNotifier>(listener_.fd(), QSocketNotifier::Read);
        connect(accepting_.get(), &QSocketNotifier::activated, this, [this] { Accept(); });
    }

    // An ending signal: a showing window leaves as on the close command, then the instance ends.
    void Stop() {
        stopping_ = true;
        if (active_ != nullptr) {
            active_->run->window().close();
        } else {
            QCoreApplication::quit();
        }
    }

private:
    struct Pending {
        std::unique_ptr<ResidentConnection> connection;
        std::unique_ptr<QSocketNotifier> notifier;
        std::unique_ptr<QTimer> limit;
    };
    struct Active {
        std::unique_ptr<ResidentConnection> connection;
        std::unique_ptr<QSocketNotifier> notifier;
        std::unique_ptr<FlockInstanceLock> lock;
        std::unique_ptr<ActivationEnd> end;
        std::unique_ptr<CaptureRun> run;
    };

    void Accept() {
        for (int fd = listener_.AcceptFromUser(); fd >= 0; fd = listener_.AcceptFromUser()) {
            auto pending = pending_.insert(pending_.end(), Pending{});
            pending->connection = std::make_unique<ResidentConnection>(fd);
            pending->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            pending->limit = std::make_unique<QTimer>();
            pending->limit->setSingleShot(true);
            connect(pending->notifier.get(), &QSocketNotifier::activated, this,
                    [this, pending] { ReadPending(pending); });
            connect(pending->limit.get(), &QTimer::timeout, this,
                    [this, pending] { pending_.erase(pending); });
            pending->limit->start(PendingLimit);
            ReadPending(pending);
        }
    }

    void ReadPending(std::list<Pending>::iterator pending) {
        switch (pending->connection->ReadAvailable()) {
        case ResidentConnection::Progress::Waiting:
            return;
        case ResidentConnection::Progress::Ready:
            if (!pending->connection->Send(resident::Ready)) {
                pending_.erase(pending);
            }
            return;
        case ResidentConnection::Progress::Go: {
            std::unique_ptr<ResidentConnection> connection = std::move(pending->connection);
            pending_.erase(pending);
            Activate(std::move(connection));
            return;
        }
        case ResidentConnection::Progress::EndAsked:
        case ResidentConnection::Progress::Closed:
        case ResidentConnection::Progress::Refused:
            pending_.erase(pending);
            return;
        }
    }

    void Activate(std::unique_ptr<ResidentConnection> connection) {
        auto lock = std::make_unique<FlockInstanceLock>(InstanceLockPath());
        // A window already showing, or a cold start's: as a second start, nothing happens.
        if (active_ != nullptr || stopping_ || !lock->TryAcquire()) {
            connection->SendStatus(0);
            return;
        }
        const ResidentConnection::Request& request = connection->request();
        // A relative save folder means the launcher's working folder, as in a cold start.
        if (::chdir(request.workingFolder.c_str()) != 0) {
            qCWarning(uiLog).noquote() << "cannot enter the launcher's folder"
                                       << QString::fromStdString(request.workingFolder);
        }
        // The compositor's permission to take the focus: Qt reads it when the window is made.
        PutEnvironment("XDG_ACTIVATION_TOKEN", request.activationToken);
        // The selection quorvel-grab chose: the run's clipboard reader reads it when it is made.
        PutEnvironment("QUORVEL_SELECTION", request.selection);
        auto active = std::make_unique<Active>();
        active->lock = std::move(lock);
        active->end = std::make_unique<ActivationEnd>([this] { EndActivation(); });
        active->notifier =
            std::make_unique<QSocketNotifier>(connection->fd(), QSocketNotifier::Read);
        connect(active->notifier.get(), &QSocketNotifier::activated, this,
                [this] { ReadActive(); });
        active->run = std::make_unique<CaptureRun>(request.sourceText, active->end.get(),
                                                   KeptForRuns{PicturesForTheScreenShared()});
        active->connection = std::move(connection);
        active_ = std::move(active);
        CaptureRun& run = *active_->run;
        run.BuildWindows();
        // The line a cold start prints on its standard output goes to the launcher's, at once,
        // as the cold start prints it at the save.
        connect(&run.window(), &CaptureWindow::saved, this, [this](const QString& where) {
            if (active_ != nullptr) {
                active_->connection->SendSavedLine(where.toStdString());
            }
        });
        run.window().Load();
        // The launch's startup id on the window before it maps, as Qt puts a started
        // program's: the window manager's focus rule then sees a new launch, not an old process.
        // The window is placed before it is made, as in a cold start: one made at the corner and
        // moved while hidden went back to the corner at its first fold under openbox.
        const std::string startupId = active_->connection->request().startupId;
        run.window().ShowCentred(
            [&startupId](QWindow* window) { ClaimStartupId(window, startupId); });
        CompleteStartup(run.window().windowHandle(), active_->connection->request().startupId);
    }

    void ReadActive() {
        if (active_ == nullptr || active_->end->ended()) {
            return;
        }
        switch (active_->connection->ReadAvailable()) {
        case ResidentConnection::Progress::EndAsked:
            // The launcher's ending signal: as a cold start's window leaves on it.
            active_->run->window().close();
            return;
        case ResidentConnection::Progress::Closed:
        case ResidentConnection::Progress::Refused:
            // The launcher was killed: so would a cold start's window have been, note unstored.
            active_->notifier->setEnabled(false);
            active_->end->EndNow();
            return;
        default:
            return;
        }
    }

    // The window's end: it goes from the screen now, and with everything of its run once the
    // handler that ended it has returned; then the launcher hears the status.
    void EndActivation() {
        active_->notifier->setEnabled(false);
        if (AboutWindow& about = active_->run->about(); about.Created()) {
            about.Get().hide();
        }
        active_->run->window().hide();
        QMetaObject::invokeMethod(
            this, [this] { FinishActivation(); }, Qt::QueuedConnection);
    }

    void FinishActivation() {
        std::unique_ptr<Active> finished = std::move(active_);
        std::unique_ptr<ResidentConnection> connection = std::move(finished->connection);
        finished.reset(); // the run's windows, services and lock
        connection->SendStatus(0);
        connection.reset();
        // The pictures of a run are made anew by the next, under new keys: what the toolkit
        // cached of them would only pile up to the cache's limit.
        QPixmapCache::clear();
        LetXlibCatchUp();
        // What the run freed goes back to the system, so an instance that sleeps holds only
        // what it keeps.
        ::malloc_trim(0);
        if (stopping_) {
            QCoreApplication::quit();
        }
    }

    static void PutEnvironment(const char* name, const std::string& value) {
        if (value.empty()) {
            qunsetenv(name);
        } else {
            qputenv(name, QByteArray::fromStdString(value));
        }
    }

    // The skin and icon for the screen's scale as it is now; made anew only when it changed.
    const std::shared_ptr<WindowPictures>& PicturesForTheScreenShared() {
        if (pictures_ == nullptr || pictures_->scale() != qApp->devicePixelRatio()) {
            pictures_ = std::make_shared<WindowPictures>();
        }
        return pictures_;
    }
    WindowPictures& PicturesForTheScreen() { return *PicturesForTheScreenShared(); }

    ResidentListener& listener_;
    // Kept from run to run: the pictures for the screen's scale.
    std::shared_ptr<WindowPictures> pictures_;
    std::unique_ptr<QSocketNotifier> accepting_;
    std::list<Pending> pending_;
    std::unique_ptr<Active> active_;
    bool stopping_ = false;
};

} // namespace

int RunResidentInstance(QApplication& app) {
    char path[108];
    if (!resident::ResidentSocketPath(std::getenv("XDG_RUNTIME_DIR"),
                                      std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"), path,
                                      sizeof path)) {
        std::fputs("quorvel: a resident instance needs XDG_RUNTIME_DIR and a display\n", stderr);
        return 1;
    }
    ResidentListener listener;
    if (const std::string failure = listener.Open(path); !failure.empty()) {
        std::fprintf(stderr, "quorvel: %s\n", failure.c_str());
        return 1;
    }
    // No window is left when a run ends; the instance lives on regardless.
    QApplication::setQuitOnLastWindowClosed(false);
    ResidentInstance instance(listener);
    const std::unique_ptr<QObject> termination =
        WatchEndingSignals([&instance] { instance.Stop(); });
    return app.exec();
}

} // namespace quorvel
