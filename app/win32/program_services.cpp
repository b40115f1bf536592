#include "app/win32/program_services.h"

#include "platform/win32/win32_journal_path.h"
#include "platform/win32/win32_log.h"
#include "platform/win32/win32_program_folder.h"
#include "platform/win32/win32_recovery_text.h"
#include "platform/win32/win32_settings_store.h"
#include "settings/default_save_folder.h"

#include <cstdio>
#include <utility>

#if __has_include("platform/win32/win32_cue_player.h")
#include "platform/win32/win32_cue_player.h"
#define QUORVEL_HAS_CUE_PLAYER 1
#endif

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

#ifndef QUORVEL_HAS_CUE_PLAYER
class NoCuePlayer final : public CuePlayer {
public:
    void Play(std::string_view) override {}
};
#endif

} // namespace

struct ProgramServices::Parts {
    Win32FileSystem files{DefaultWin32AppendJournalPath(), &WarnSave};
    std::unique_ptr<SettingsStore> store;
    Win32BackgroundClipboardReader clipboard;
    Win32SystemClock clock;
    LoggedBeeper beeper;
    Win32ProcessControl process;
#ifdef QUORVEL_HAS_CUE_PLAYER
    Win32CuePlayer cues;
#else
    NoCuePlayer cues;
#endif
    HWND mainWindow = nullptr;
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

ProgramServices::~ProgramServices() = default;

CaptureWindowServices ProgramServices::WindowServices() {
    return CaptureWindowServices{*parts_->store, parts_->files,   parts_->beeper, parts_->clipboard,
                                 parts_->clock,  parts_->process, parts_->cues};
}

CaptureWindowStart ProgramServices::WindowStart(std::string sourceText) {
    CaptureWindowStart start;
    start.sourceText = std::move(sourceText);
    start.defaultFolderText =
        DefaultSaveFolderText(Win32ProgramFolder(), [](const std::string& why) {
            Log("quorvel.settings", why, LogLevel::Warning);
        });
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

void ProgramServices::SetMainWindow(HWND window) {
    parts_->mainWindow = window;
}

} // namespace quorvel::win32
