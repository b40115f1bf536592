#pragma once

#include <functional>
#include <memory>

namespace quorvel {

// Runs the action now when a screen reader is on, else once accessibility turns on: a screen
// reader may start after the program. The watch ends with the returned guard (null when the
// action ran at once).
std::unique_ptr<void, void (*)(void*)> WhenScreenReaderOn(std::function<void()> action);

} // namespace quorvel
