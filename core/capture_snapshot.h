#pragma once

#include "platform/clock.h"

#include <string>
#include <string_view>

namespace quorvel {

// Whether the clipboard has answered the start-up read yet.
enum class CapturedTextState {
    Pending,    // asked, no answer yet
    Ready,      // CapturedText holds the answer (possibly empty: no text on the clipboard)
    Unreadable, // the owner never answered; the text is unknown
};

// What the program took at start-up; nothing changes it afterwards except the clipboard's
// answer arriving. Texts are UTF-8.
struct CaptureSnapshot {
    std::string TimeText;     // HH:MM:SS
    std::string Stamp;        // DD.MM.YYYY-HH.MM.SS
    std::string CapturedText; // the clipboard's text at start-up
    std::string SourceText;   // the command line's argument text
    CapturedTextState CapturedState = CapturedTextState::Pending;
};

// Both texts come from the fields of one clock reading, so the date and time always agree and
// never hold characters a file name cannot.
std::string MakeTimeText(const ClockReading& now);
std::string MakeStamp(const ClockReading& now);

// Fills the source, the time and the stamp. The captured text arrives from the clipboard
// separately (SetCapturedText), since its owner may answer late.
CaptureSnapshot TakeSnapshot(std::string_view sourceText, const ClockReading& now);

void SetCapturedText(CaptureSnapshot& snapshot, bool readable, std::string text);

} // namespace quorvel
