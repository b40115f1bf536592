#pragma once

#include <QLabel>

namespace quorvel {

// An address line that opens when clicked; its own class, so screen readers are given a link.
class LinkLabel final : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

// Screen readers are given the About window as a dialog named by its title, and its two
// address lines as links whose press action opens them, as a click does; the flames are hidden
// from them. Idempotent.
void InstallAboutAccessibility();
// Marks the window as what the readers are given.
void MarkAboutWindow(QWidget* window);

} // namespace quorvel
