#pragma once

#include <QFrame>
#include <QLabel>

namespace quorvel {

// An address line that opens when clicked; its own class, so screen readers are given a link.
class LinkLabel final : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

// A box around lines that belong together; its own class, so screen readers are given a
// grouping (named by what it holds) rather than an unnamed border.
class GroupFrame final : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
};

// Screen readers are given the About window as a dialog named by its title, its boxes as
// groupings, and its two address lines as links whose press action opens them, as a click
// does; the flames are hidden from them. Idempotent.
void InstallAboutAccessibility();
// Marks the window as what the readers are given.
void MarkAboutWindow(QWidget* window);

} // namespace quorvel
