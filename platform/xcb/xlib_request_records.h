#pragma once

namespace quorvel {

// Qt sets each X window's title through Xlib, on the connection whose events XCB reads. Xlib
// keeps a record of every request it sends there until it next reads the server's answers
// itself, which in a Qt program it never does: a few dozen bytes for each window made. A
// process that makes windows for ever (a resident instance, one per activation) lets Xlib
// catch up once a window has gone: one round trip, nothing otherwise. A no-op off X11.
void LetXlibCatchUp();

} // namespace quorvel
