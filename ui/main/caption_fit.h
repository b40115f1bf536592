#pragma once

class QCheckBox;
class QLabel;

namespace quorvel {

// Makes a caption fit its control whole, as far as it can: a caption wider than its place (a
// translation may run longer than the Russian, a desktop's font wider than Tahoma) first takes
// room up to `widestPixels`, the place's edge towards its neighbour; then its font is made smaller,
// to no less than 6 points; only a caption that still does not fit is cut with an ellipsis, with
// the whole text in the tool tip and for screen readers.
void FitCaption(QLabel* label, int widestPixels);
void FitCaption(QCheckBox* box, int widestPixels);

// The width a caption has inside its control.
int CaptionRoom(const QLabel* label);
int CaptionRoom(const QCheckBox* box);

} // namespace quorvel
