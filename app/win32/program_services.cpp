#include "app/win32/program_services.h"

#include "platform/win32/win32_cue_player.h"
#include "platform/win32/win32_journal_path.h"
#include "platform/win32/win32_log.h"
#include "platform/win32/win32_program_folder.h"
#include "platform/win32/win32_recovery_text.h"
#include "platform/win32/win32_settings_store.h"
#include "platform/win32/win32_url_opener.h"
#include "settings/default_save_folder.h"
#include "ui/win32/about/about_window.h"
#include "ui/win32/picker/folder_picker.h"

#include <cstdio>
#include <utility>

namespace quorvel::win32 {
namespace {

void WarnSave(const std::string& line) {
    Log("quorvel.save", line, LogLevel::Warning);
}

// The beep, said in the log too: under wine, and on a machine without sound, nobody hears it.
class LoggedBeeper final : public Beeper {
public:
    void Beep() override {
        Log("quorvel.ui", "beep");
        beeper_.Beep();
    }

private:
    Win32Beeper beeper_;
};

} // namespace

struct ProgramServices::Parts {
    Win32FileSystem files{DefaultWin32AppendJournalPath(), &WarnSave};
    std::unique_ptr<SettingsStore> store;
    Win32BackgroundClipboardReader clipboard;
    Win32SystemClock clock;
    LoggedBeeper beeper;
    Win32ProcessControl process;
    Win32CuePlayer cues;
    Win32UrlOpener urls;
    // Made once the main window is: it is the About window's owner.
    std::unique_ptr<AboutWindow> about;
};

ProgramServices::ProgramServices() : parts_(std::make_unique<Parts>()) {
    // Before any window: undo a record a crash cut short.
    for (const Win32JournalRecovery& recovery : parts_->files.RecoverInterruptedAppends()) {
        if (recovery.outcome != RecoveryOutcome::NoJournal) {
            Log("quorvel.save", DescribeWin32Recovery(recovery), LogLevel::Warning);
        }
    }
    parts_->store = OpenWin32SettingsStore();
}

// The About window goes before the services it uses.
ProgramServices::~ProgramServices() {
    parts_->about.reset();
}

CaptureWindowServices ProgramServices::WindowServices() {
    return CaptureWindowServices{*parts_->store, parts_->files,   parts_->beeper, parts_->clipboard,
                                 parts_->clock,  parts_->process, parts_->cues};
}

CaptureWindowStart ProgramServices::WindowStart(std::string sourceText) {
    CaptureWindowStart start;
    start.sourceText = std::move(sourceText);
    start.defaultFolderText = [] {
        return DefaultSaveFolderText(Win32ProgramFolder(), [](const std::string& why) {
            Log("quorvel.settings", why, LogLevel::Warning);
        });
    };
    Parts& parts = *parts_;
    start.openAbout = [&parts](HWND owner, int alpha) {
        if (parts.about) {
            // Closing it gives the focus back to the name box.
            parts.about->OpenOver(static_cast<BYTE>(alpha),
                                  ::GetDlgItem(owner, static_cast<int>(Control::NameBox)));
        }
    };
    start.openHomePage = [&parts] {
        if (parts.about) {
            parts.about->OpenHomePage();
        }
    };
    start.chooseFolder = [](HWND owner) {
        return ChooseSaveFolder(owner);
    };
    start.saved = [](const std::string& where) {
        // The one line of standard output, for a script that started the program with one.
        if (HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
            out != nullptr && out != INVALID_HANDLE_VALUE) {
            const std::string line = where + "\r\n";
            DWORD written = 0;
            ::WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        }
    };
    return start;
}

void ProgramServices::SetMainWindow(CaptureWindow& window) {
    parts_->urls.SetOwner(window.Handle());
    parts_->about = std::make_unique<AboutWindow>(
        window.Handle(), [&window](std::string_view cue) { window.PlaySoundCue(cue); },
        parts_->urls);
}

} // namespace quorvel::win32
