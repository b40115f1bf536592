#pragma once

namespace quorvel {

// Screen readers are given the main window as a frame named by its title: a plain top-level
// widget reads as a nameless filler. Idempotent.
void InstallMainWindowAccessibility();

} // namespace quorvel
