#include "platform/fontconfig/font_config_warm_up.h"

#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <system_error>

namespace quorvel {
namespace {

// Qt's X connection removes this variable from the environment as it connects, and the C
// library's environment must not change while another thread reads it (fontconfig reads
// several variables as it loads). Rare: the program's desktop entry asks for no start-up
// notification.
bool EnvironmentChangesAtConnect() {
    return std::getenv("DESKTOP_STARTUP_ID") != nullptr; // NOLINT(concurrency-mt-unsafe)
}

} // namespace

FontConfigWarmUp::FontConfigWarmUp() {
    if (EnvironmentChangesAtConnect()) {
        FcInit();
        return;
    }
    try {
        loader_ = std::jthread([] { FcInit(); });
    } catch (const std::system_error&) {
        FcInit(); // no thread to be had: load it here, as the toolkit would have
    }
}

void FontConfigWarmUp::Wait() {
    if (loader_.joinable()) {
        loader_.join();
    }
}

} // namespace quorvel
