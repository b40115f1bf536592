#pragma once

namespace quorvel {

// The transparency bar's value is the window's opacity: 255 (opaque) at its left end, 32 at its
// right end. What each of its actions does to the value, whatever toolkit draws it.
inline constexpr int OpaqueAlpha = 255;
inline constexpr int ClearestAlpha = 32;
inline constexpr int OpacityPageStep = 10;

enum class OpacityBarAction {
    ArrowLeft,  // towards 255 by one
    ArrowRight, // towards 32 by one
    TrackLeft,  // a click on the track left of the thumb: towards 255 by a page
    TrackRight,
    LeftEnd, // Home
    RightEnd,
};

// The value after an action, kept within 32..255.
int OpacityAfter(int alpha, OpacityBarAction action);
// The value after `notches` of the mouse wheel (positive: turned away from the user, which
// moves towards 255, as the Linux bar goes), `linesPerNotch` steps each.
int OpacityAfterWheel(int alpha, int notches, int linesPerNotch);
// A stored or dragged value as the bar takes it.
int OpacityWithinBar(int alpha);

} // namespace quorvel
