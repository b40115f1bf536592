#pragma once

class QWidget;

namespace quorvel {

// Makes the window see-through with the given alpha (0..255). The first call makes it layered
// for the rest of the run; 255 keeps it layered and opaque.
void SetTransparent1(QWidget* window, int alpha);

// Keeps the window above ordinary windows, without activating, moving or resizing it.
void SetTopmost(QWidget* window, bool on);

// True once SetTransparent1 ran for the window.
bool IsLayered(const QWidget* window);

} // namespace quorvel
