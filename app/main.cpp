#include "app/capture_run.h"
#ifndef _WIN32
#include "app/resident_instance.h"
#endif
#include "core/ui_language.h"
#include "platform/qt/installed_translation.h"
#include "platform/qt/x_pixels_by_request.h"
#include "platform/services/platform_services.h"
#include "ui/main/capture_window.h"

#include <QApplication>
#include <QLocale>

#include <cstring>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    using namespace quorvel;
    // The one option: a resident instance that the launcher hands runs to. Anything else, this
    // word among other arguments included, is data.
    const bool resident = argc == 2 && std::strcmp(argv[1], "--resident") == 0;
    // Every argument is data: take them before the toolkit could, and give the toolkit none of
    // them, so a source text such as "-platform x" cannot change how the program runs.
    const EarlyServices early = MakeEarlyServices(argc, argv);

    // One instance per user: a second start ends here, before any window or setting. A resident
    // instance takes the lock for each run it shows instead.
    if (!resident && !early.instanceLock->TryAcquire()) {
        return 0;
    }
    int toolkitArgc = 1;
    // The toolkit names the window's X class after it: "quorvel", whichever file was started
    // (the launcher execs quorvel-window), so window rules and the menu entry keep matching.
    char programName[] = "quorvel";
    char* toolkitArgv[] = {programName, nullptr};
    // Only while the toolkit connects: see XPixelsByRequest. Set before the font warm-up starts
    // and taken back after it ended, as the environment must not change while it reads it.
    auto pixelsByRequest = std::make_unique<XPixelsByRequest>();
    // Overlaps the toolkit's connection to the display; the window's first font waits for it.
    const std::unique_ptr<FontWarmUp> fontWarmUp = StartFontWarmUp();
    QApplication app(toolkitArgc, toolkitArgv);
    // The Wayland app id, else taken from the executable's name: "quorvel" as well.
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvel"));
    // The program's texts and Qt's dialogs speak one language, whatever the locale.
    const QString uiLanguage =
        QString::fromStdString(UiLanguage(QLocale::system().name().toStdString()));
    const InstalledTranslation programTexts(ProgramTexts(), uiLanguage);
    const InstalledTranslation qtTexts(QtTexts(), uiLanguage);
#ifndef _WIN32
    if (resident) {
        fontWarmUp->Wait();
        pixelsByRequest.reset();
        return RunResidentInstance(app);
    }
#endif

    CaptureRun run(early.sourceText, nullptr);
    fontWarmUp->Wait();
    pixelsByRequest.reset();
    run.BuildWindows();
    // The file or folder a save made, as the one line of standard output for scripts.
    QObject::connect(&run.window(), &CaptureWindow::saved,
                     [](const QString& where) { AnnounceSaved(where.toStdString()); });
    // Shutdown, logout and a closed terminal end the run as the close command does: note kept.
    const std::unique_ptr<QObject> termination =
        WatchEndingSignals([&run] { run.window().close(); });
    run.Show();
    return app.exec();
}
