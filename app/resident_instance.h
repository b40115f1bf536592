#pragma once

class QApplication;

namespace quorvel {

// `quorvel --resident`: keeps the toolkit, the fonts and the translations loaded and shows a
// fresh capture window for each launcher that hands it a run (launcher/, resident_protocol.h),
// until SIGTERM or SIGINT, or until its display goes. The exit status.
int RunResidentInstance(QApplication& app);

} // namespace quorvel
