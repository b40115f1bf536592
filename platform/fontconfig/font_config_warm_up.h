#pragma once

#include "platform/font_warm_up.h"

#include <thread>

namespace quorvel {

// Parses fontconfig's configuration and font list on a thread of its own. The first font the
// toolkit resolves would do it on the UI thread, and it is the largest single piece of work
// before the first paint; done here it overlaps the connection to the display server. The
// result is the process-wide configuration that the toolkit then finds ready.
class FontConfigWarmUp final : public FontWarmUp {
public:
    FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;
    ~FontConfigWarmUp() override = default;

    // Returns once the configuration is loaded (or loading failed: the toolkit then tries again
    // on its own). Call before the first font is resolved, so two threads never load it at once.
    void Wait() override;

private:
    std::jthread loader_;
};

} // namespace quorvel
