#pragma once

#include "platform/settings_store.h"
#include "platform/win32/win32_background_clipboard_reader.h"
#include "platform/win32/win32_beeper.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_process_control.h"
#include "platform/win32/win32_system_clock.h"
#include "ui/win32/capture_window.h"
#include "ui/win32/capture_window_services.h"

#include <memory>
#include <string>

namespace quorvel::win32 {

// The Windows program's services, made once at the start and kept for the run: the files
// with their journal (whose recovery runs as they are made, under the instance lock and before
// any window), the settings store, the clipboard, the clock, the beep, the cues, the end.
class ProgramServices final {
public:
    ProgramServices();
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;
    ~ProgramServices();

    CaptureWindowServices WindowServices();
    // The run's start: the source, the default folder, and the other windows' entry points.
    CaptureWindowStart WindowStart(std::string sourceText);
    // The main window, made: the About window and the shell's windows belong to it.
    void SetMainWindow(CaptureWindow& window);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace quorvel::win32
