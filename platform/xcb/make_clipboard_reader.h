#pragma once

#include "platform/clipboard_reader.h"

#include <memory>

namespace quorvel {

// The xcb reader when Qt runs on X11, Qt's own reader on every other platform. Call it after the
// QGuiApplication exists: the answers go to the thread that calls this.
std::unique_ptr<ClipboardReader> MakeClipboardReader();

} // namespace quorvel
