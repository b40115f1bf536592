#pragma once

#include "platform/qt/desktop_url_opener.h"
#include "platform/qt/qsettings_store.h"
#include "platform/qt/qt_beeper.h"
#include "platform/services/platform_services.h"
#include "ui/picker/browse_for_folder.h"

#include <memory>
#include <string>

namespace quorvel {

class AboutWindow;
class CaptureWindow;
class CuePlayer;
class WindowPictures;

// What a resident instance keeps from one run to the next, made once; a cold start passes none
// and its run makes its own. Not the cue player: the sound module it loads stays loaded
// (RTLD_NODELETE), and a player of the run's own closes its audio stream with the run, so that
// none is left open while the instance sleeps.
struct KeptForRuns {
    std::shared_ptr<WindowPictures> pictures; // the skin and the icon, for the screen's scale
};

// One run: the services that hold a run's state (the clipboard's snapshot, the settings read
// from the file, the journal), the capture window and its About window. A cold start makes one
// and ends with the process; a resident instance makes one per activation and drops it after.
class CaptureRun {
public:
    // `process` ends the run; null: the OS's, which ends the process.
    CaptureRun(std::string sourceText, ProcessControl* process, KeptForRuns kept = {});
    ~CaptureRun();
    CaptureRun(const CaptureRun&) = delete;
    CaptureRun& operator=(const CaptureRun&) = delete;

    // Once the fonts are loaded: the windows, wired.
    void BuildWindows();
    // The start-up sequence, then the window shows.
    void Show();
    CaptureWindow& window() { return *form_; }
    AboutWindow& about() { return *about_; }

private:
    std::string sourceText_;
    PlatformServices os_;
    QString settingsFile_;
    QSettingsStore store_;
    QtBeeper beeper_;
    KeptForRuns kept_;
    std::unique_ptr<CuePlayer> cuePlayer_;
    QtFolderDialog folderDialog_;
    DesktopUrlOpener urls_;
    ProcessControl& process_;
    std::unique_ptr<CaptureWindow> form_;
    std::unique_ptr<AboutWindow> about_;
};

} // namespace quorvel
