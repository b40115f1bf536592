#include "app/open_about_from_main.h"
#include "core/ui_language.h"
#include "platform/qt/desktop_url_opener.h"
#include "platform/qt/installed_translation.h"
#include "platform/qt/qsettings_store.h"
#include "platform/qt/qt_beeper.h"
#include "platform/qt/x_pixels_by_request.h"
#include "platform/services/platform_services.h"
#include "platform/sound/lazy_cue_player.h"
#include "settings/default_save_folder.h"
#include "settings/setting_declarations.h"
#include "ui/about/about_window.h"
#include "ui/main/capture_window.h"
#include "ui/picker/browse_for_folder.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>

#include <memory>
#include <string>

int main(int argc, char** argv) {
    using namespace quorvel;
    // Every argument is data: take them before the toolkit could, and give the toolkit none of
    // them, so a source text such as "-platform x" cannot change how the program runs.
    const EarlyServices early = MakeEarlyServices(argc, argv);

    // One instance per user: a second start ends here, before any window or setting.
    if (!early.instanceLock->TryAcquire()) {
        return 0;
    }
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    // Only while the toolkit connects: see XPixelsByRequest. Set before the font warm-up starts
    // and taken back after it ended, as the environment must not change while it reads it.
    auto pixelsByRequest = std::make_unique<XPixelsByRequest>();
    // Overlaps the toolkit's connection to the display; the window's first font waits for it.
    const std::unique_ptr<FontWarmUp> fontWarmUp = StartFontWarmUp();
    QApplication app(toolkitArgc, toolkitArgv);
    // The program's texts and Qt's dialogs speak one language, whatever the locale.
    const QString uiLanguage =
        QString::fromStdString(UiLanguage(QLocale::system().name().toStdString()));
    const InstalledTranslation programTexts(ProgramTexts(), uiLanguage);
    const InstalledTranslation qtTexts(QtTexts(), uiLanguage);
    // The clipboard's owner may take a while with a large text: the services ask it first thing.
    const PlatformServices os = MakePlatformServices();

    const std::string& programFolder = os.programFolder;
    const QString settingsFile = QSettingsStore::DefaultFilePath();
    QSettingsStore store(
        settingsFile,
        QString::fromUtf8(SettingsSection.data(), static_cast<qsizetype>(SettingsSection.size())));
    QtBeeper beeper;
    const std::unique_ptr<CuePlayer> cuePlayer = MakeCuePlayer();
    CuePlayer& cues = *cuePlayer;
    QtFolderDialog folderDialog;
    DesktopUrlOpener urls;

    fontWarmUp->Wait();
    pixelsByRequest.reset();
    CaptureWindowStart start;
    start.sourceText = early.sourceText;
    start.defaultFolderText = DefaultSaveFolderText(programFolder);
    start.skinFiles = {QString::fromStdString(programFolder) + QStringLiteral("/Quorvel_skin.jpg"),
                       QFileInfo(settingsFile).absolutePath() +
                           QStringLiteral("/Quorvel_skin.jpg")};

    CaptureWindow form(
        {store, *os.clipboard, *os.clock, *os.files, beeper, *os.process, cues, urls, folderDialog},
        std::move(start));
    AboutWindow about([&form](std::string_view cue) { form.PlaySoundCue(cue); }, urls, &form);
    OpenAboutFromMain(form, about);
    QObject::connect(&form, &CaptureWindow::saved,
                     [](const QString& where) { AnnounceSaved(where.toStdString()); });
    // Shutdown, logout and a closed terminal end the run as the close command does: note kept.
    const std::unique_ptr<QObject> termination = WatchEndingSignals([&form] { form.close(); });
    form.Load();
    form.ShowCentred();
    return app.exec();
}
