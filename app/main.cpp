#include "core/ui_language.h"
#include "platform/posix/command_line.h"
#include "platform/posix/flock_instance_lock.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_process_control.h"
#include "platform/posix/program_folder.h"
#include "platform/posix/system_clock.h"
#include "platform/qt/desktop_url_opener.h"
#include "platform/qt/instance_lock_path.h"
#include "platform/qt/log_category.h"
#include "platform/qt/program_translation.h"
#include "platform/qt/qsettings_store.h"
#include "platform/qt/qt_beeper.h"
#include "platform/qt/qt_translations.h"
#include "platform/qt/termination_notifier.h"
#include "platform/sound/lazy_cue_player.h"
#include "platform/xcb/make_clipboard_reader.h"
#include "settings/default_save_folder.h"
#include "settings/setting_declarations.h"
#include "ui/about/about_window.h"
#include "ui/about/open_about_from_main.h"
#include "ui/main/form1.h"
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
    const std::string sourceText = SourceTextFromArguments(argc, argv);

    // One instance per user: a second start ends here, before any window or setting.
    FlockInstanceLock instanceLock(InstanceLockPath());
    if (!instanceLock.TryAcquire()) {
        return 0;
    }

    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    QApplication app(toolkitArgc, toolkitArgv);
    // The program's texts and Qt's dialogs speak one language, whatever the locale.
    const QString uiLanguage =
        QString::fromStdString(UiLanguage(QLocale::system().name().toStdString()));
    const ProgramTranslation programTexts(uiLanguage);
    const QtTranslations qtTexts(uiLanguage);
    // The clipboard's owner may take a while with a large text: ask it first thing.
    const std::unique_ptr<ClipboardReader> clipboard = MakeClipboardReader();

    const std::string programFolder = ProgramFolder();
    const QString settingsFile = QSettingsStore::DefaultFilePath();
    QSettingsStore store(
        settingsFile,
        QString::fromUtf8(SettingsSection.data(), static_cast<qsizetype>(SettingsSection.size())));
    SystemClock clock;
    PosixFileSystem files(DefaultAppendJournalPath());
    // Under the instance lock and before any window: undo a record a crash cut short.
    if (const JournalRecovery recovery = files.RecoverInterruptedAppend();
        recovery.outcome != RecoveryOutcome::NoJournal) {
        qCWarning(quorvelLog).noquote() << QString::fromStdString(DescribeRecovery(recovery));
    }
    QtBeeper beeper;
    PosixProcessControl process;
    const std::unique_ptr<CuePlayer> cuePlayer = MakeCuePlayer();
    CuePlayer& cues = *cuePlayer;
    QtFolderDialog folderDialog;
    DesktopUrlOpener urls;

    Form1Start start;
    start.sourceText = sourceText;
    start.defaultFolderText = DefaultSaveFolderText(programFolder);
    start.skinFiles = {QString::fromStdString(programFolder) + QStringLiteral("/Quorvel_skin.jpg"),
                       QFileInfo(settingsFile).absolutePath() +
                           QStringLiteral("/Quorvel_skin.jpg")};

    Form1 form({store, *clipboard, clock, files, beeper, process, cues, urls, folderDialog},
               std::move(start));
    AboutWindow about([&form](std::string_view cue) { form.PlaySoundCue(cue); }, urls, &form);
    OpenAboutFromMain(form, about);
    // Shutdown, logout and a closed terminal end the run as the close command does: note kept.
    TerminationNotifier termination([&form] { form.close(); });
    form.Load();
    form.ShowCentred();
    return app.exec();
}
