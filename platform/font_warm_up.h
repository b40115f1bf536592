#pragma once

namespace quorvel {

// Work on the system's font set that can run off the UI thread while the toolkit connects to
// the display, so that the first font the window resolves finds it done.
class FontWarmUp {
public:
    virtual ~FontWarmUp() = default;
    // Returns once the work is over. Called before the first font is resolved.
    virtual void Wait() = 0;
};

} // namespace quorvel
