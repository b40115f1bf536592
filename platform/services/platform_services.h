#pragma once

#include "platform/clipboard_reader.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/font_warm_up.h"
#include "platform/instance_lock.h"
#include "platform/process_control.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

namespace quorvel {

// What the program takes from the OS before the toolkit starts.
struct EarlyServices {
    // Every argument as data, read before the toolkit could take some out.
    std::string sourceText;
    std::unique_ptr<InstanceLock> instanceLock;
};

// The one place that knows which OS the program runs on; main() builds everything from these.
EarlyServices MakeEarlyServices(int argc, char** argv);

// Starts the font set's loading off the UI thread; once the instance lock is held, as a second
// instance ends at once. Wait() before the first window is built.
std::unique_ptr<FontWarmUp> StartFontWarmUp();

// The rest, once the QApplication exists and the instance lock is held.
struct PlatformServices {
    std::unique_ptr<ClipboardReader> clipboard;
    std::string programFolder; // empty when it cannot be found
    std::unique_ptr<Clock> clock;
    std::unique_ptr<FileSystem> files;
    std::unique_ptr<ProcessControl> process;
};

// Asks the clipboard first (its owner may take a while with a large text), then undoes an append
// that a crash cut short in an earlier run, logging what it did.
PlatformServices MakePlatformServices();

// Says where a save put the text, as the one line of the program's standard output, for the
// scripts and launchers that start it. A relative path is made absolute first. A standard output
// that is closed or gone is no failure of the save.
void AnnounceSaved(const std::string& where);

// Turns the session's end (shutdown, logout, a closed terminal) into a call of `onEnd` on the UI
// thread. Listens as long as the returned object lives.
std::unique_ptr<QObject> WatchEndingSignals(std::function<void()> onEnd);

} // namespace quorvel
