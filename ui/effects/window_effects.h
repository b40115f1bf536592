#pragma once

class QWidget;

namespace quorvel {

// Makes the window see-through with the given alpha (0..255). The first call makes it layered
// for the rest of the run; 255 keeps it layered and opaque.
void SetWindowAlpha(QWidget* window, int alpha);

// Keeps the window above ordinary windows, without activating, moving or resizing it.
void SetTopmost(QWidget* window, bool on);

// True once SetWindowAlpha ran for the window.
bool IsLayered(const QWidget* window);

// False where the platform has no window opacity a client may set (Wayland): there the window
// is made translucent and draws itself at the alpha, and the compositor blends it.
bool PlatformSetsWindowOpacity();

// Where the platform cannot set window opacity, makes the window translucent: the surface's
// alpha channel is chosen when the native window is made, so this goes before it is shown.
void PrepareWindowAlpha(QWidget* window);

// The controls draw themselves opaque: gives each direct child of the window the alpha through
// an opacity effect (none at 255). For a window whose face leaves the children's places clear.
void SetChildrenAlpha(QWidget* window, int alpha);

// The alpha a window paints its own face with: the one SetWindowAlpha set where the platform
// cannot, else 255 (the platform applies the alpha).
int PaintedAlpha(const QWidget* window);

} // namespace quorvel
