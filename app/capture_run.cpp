/*
 * Holds the services of one capture and wires two windows to them. Construction makes the services
 * but no window; BuildWindows then creates the capture window, the About window over it and the
 * links between them, and Show loads and displays the former. Both window pointers are null until
 * BuildWindows, so it must come before Show.
 */
#include "app/capture_run.h"

#include "app/open_about_from_main.h"
#include "platform/sound/lazy_cue_player.h"
#include "settings/default_save_folder.h"
#include "settings/setting_declarations.h"
#include "ui/about/about_window.h"
#include "ui/main/capture_window.h"

#include <QFileInfo>

#include <utility>

namespace quorvel {

// Members initialise in the header's order: os_ must stay declared before process_, which may bind
// to *os_.process, and settingsFile_ before store_.
CaptureRun::CaptureRun(std::string sourceText, ProcessControl* process)
    : sourceText_(std::move(sourceText)),
      // The clipboard's owner may take a while with a large text: the services ask it first.
      os_(MakePlatformServices()), settingsFile_(QSettingsStore::DefaultFilePath()),
      store_(settingsFile_, QString::fromUtf8(SettingsSection.data(),
                                              static_cast<qsizetype>(SettingsSection.size()))),
      cuePlayer_(MakeCuePlayer()), process_(process != nullptr ? *process : *os_.process) {}

CaptureRun::~CaptureRun() {
    // The About window has the capture window as its parent: it goes first.
    about_.reset();
    form_.reset();
}

void CaptureRun::BuildWindows() {
    const std::string& programFolder = os_.programFolder;
    CaptureWindowStart start;
    start.sourceText = sourceText_;
    start.defaultFolderText = DefaultSaveFolderText(programFolder, &LogSettingsWarning);
    // Two candidate paths: with settings in /a/b/s.ini, the second is /a/b/Quorvel_skin.jpg.
    start.skinFiles = {QString::fromStdString(programFolder) + QStringLiteral("/Quorvel_skin.jpg"),
                       QFileInfo(settingsFile_).absolutePath() +
                           QStringLiteral("/Quorvel_skin.jpg")};
    form_ = std::make_unique<CaptureWindow>(
        CaptureWindowServices{store_, *os_.clipboard, *os_.clock, *os_.files, beeper_, process_,
                              *cuePlayer_, urls_, folderDialog_},
        std::move(start));
    CaptureWindow& form = *form_;
    // The callback keeps a reference to the capture window, valid because the destructor drops
    // about_ first.
    about_ = std::make_unique<AboutWindow>(
        [&form](std::string_view cue) { form.PlaySoundCue(cue); }, urls_, &form);
    OpenAboutFromMain(form, *about_);
}

void CaptureRun::Show() {
    form_->Load();
    form_->ShowCentred();
}

} // namespace quorvel
