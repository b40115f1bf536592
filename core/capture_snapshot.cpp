/*
 * Formats one clock reading into display and file name texts and bundles them with the source
 * text. A new snapshot stays Pending until SetCapturedText delivers the clipboard's answer.
 */
#include "core/capture_snapshot.h"

#include <cstdio>

namespace quorvel {

std::string MakeTimeText(const ClockReading& now) {
    char text[16];
    // The remainders bound each field's width, so the buffer fits even an out-of-range value: an
    // hour of 123 prints as 23.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour % 100, now.minute % 100,
                  now.second % 100);
    return text;
}

std::string MakeStamp(const ClockReading& now) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d-%02d.%02d.%02d", now.day % 100,
                  now.month % 100, now.year % 10000, now.hour % 100, now.minute % 100,
                  now.second % 100);
    return text;
}

CaptureSnapshot TakeSnapshot(std::string_view sourceText, const ClockReading& now) {
    CaptureSnapshot snapshot;
    snapshot.SourceText = std::string(sourceText);
    snapshot.TimeText = MakeTimeText(now);
    snapshot.Stamp = MakeStamp(now);
    return snapshot;
}

void SetCapturedText(CaptureSnapshot& snapshot, bool readable, std::string text) {
    // An unreadable answer drops whatever text came with it.
    snapshot.CapturedText = readable ? std::move(text) : std::string();
    snapshot.CapturedState = readable ? CapturedTextState::Ready : CapturedTextState::Unreadable;
}

} // namespace quorvel
