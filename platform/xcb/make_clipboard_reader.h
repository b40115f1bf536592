#pragma once

#include "platform/clipboard_reader.h"

#include <memory>

namespace quorvel {

// The xcb reader when Qt runs on X11, Qt's own reader on every other platform. Call it after the
// QGuiApplication exists: the answers go to the thread that calls this. On X11 the first read
// starts at once and its answer goes to the first ReadText; later ones read afresh.
std::unique_ptr<ClipboardReader> MakeClipboardReader();

} // namespace quorvel
