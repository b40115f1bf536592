// The entry of the sound module; its loader wraps the result in a unique_ptr at once.
#include "platform/sound/cue_module.h"
#include "platform/sound/qt_cue_player.h"

#include <exception>
#include <type_traits>

// NOLINTNEXTLINE(readability-identifier-naming): the C name the loader looks up
extern "C" __attribute__((visibility("default"))) quorvel::CuePlayer* quorvel_make_cue_player() {
    try {
        return new quorvel::QtCuePlayer();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The loader calls the entry through this type.
static_assert(std::is_same_v<decltype(&quorvel_make_cue_player), quorvel::CueModuleFactory>);
