#pragma once

class QWidget;

namespace quorvel {

// Screen readers are told what a sighted user sees of the main window's controls: a control of a
// folded part lies below the window's edge and is reported as neither visible nor showing, and a
// read-only text box as read-only, not editable. Installed with the main window's interface;
// idempotent.
void InstallControlSightAccessibility();

// After the window's height changed from `oldHeight`: tells screen readers of each control that
// came into sight or went out of it.
void AnnounceSightChanges(QWidget* window, int oldHeight);

} // namespace quorvel
