#pragma once

class QPainter;
class QWidget;

namespace quorvel {

// A ring around the control that has the keyboard focus, drawn on the window's own surface
// around the control: the style's own focus marks barely show on the dark skin and panel.
void DrawFocusRing(QPainter& painter, const QWidget& window);

} // namespace quorvel
