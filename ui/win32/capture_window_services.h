#pragma once

#include "platform/beeper.h"
#include "platform/clipboard_reader.h"
#include "platform/clock.h"
#include "platform/cue_player.h"
#include "platform/file_system.h"
#include "platform/process_control.h"
#include "platform/settings_store.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace quorvel::win32 {

// What the Windows capture window takes from the OS, as the Linux window does.
struct CaptureWindowServices {
    SettingsStore& settingsStore;
    FileSystem& files;
    Beeper& beeper;
    ClipboardReader& clipboard;
    Clock& clock;
    ProcessControl& process;
    CuePlayer& cues;
};

// What a run starts with, and what the other windows answer.
struct CaptureWindowStart {
    std::string sourceText; // the command line's source, UTF-8
    // The save folder while "PathSave" is empty. Its checks touch the disk, so it is asked for
    // only when first needed: as the panel is made, after the first picture, or by a save.
    std::function<std::string()> defaultFolderText;
    // The About window over this one, with its opacity; nothing when there is none yet.
    std::function<void(HWND owner, int alpha)> openAbout;
    std::function<void()> openHomePage;
    // The folder dialog: the chosen folder's text with its trailing separator, or nothing.
    std::function<std::optional<std::string>(HWND owner)> chooseFolder;
    // A save succeeded: where the text went. The run ends next.
    std::function<void(const std::string& where)> saved;
};

} // namespace quorvel::win32
