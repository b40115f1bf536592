#pragma once

#include "platform/beeper.h"
#include "platform/clipboard_reader.h"
#include "platform/clock.h"
#include "platform/cue_player.h"
#include "platform/file_system.h"
#include "platform/process_control.h"
#include "platform/settings_store.h"
#include "platform/url_opener.h"
#include "ui/picker/folder_dialog.h"

#include <QString>
#include <QStringList>

#include <string>

namespace quorvel {

// What the main window takes from the OS; tests pass doubles for what CI cannot have.
struct CaptureWindowServices {
    SettingsStore& settingsStore;
    ClipboardReader& clipboard;
    Clock& clock;
    FileSystem& files;
    Beeper& beeper;
    ProcessControl& process;
    CuePlayer& cues;
    UrlOpener& urls;
    FolderDialog& folderDialog; // chooses the save folder
};

// What the run starts from besides the services.
struct CaptureWindowStart {
    std::string sourceText;        // the command line's argument text
    std::string defaultFolderText; // the save folder while "PathSave" is empty, ending in "/"
    QStringList skinFiles;         // skin pictures to try, first that loads wins
};

} // namespace quorvel
