#pragma once

#include "platform/cue_player.h"

namespace quorvel {

// The sound module: the Qt Multimedia cue player built as a library of its own, loaded at the
// first cue so that start-up never loads the sound system. Shared by the module and its loader.
inline constexpr char CueModuleFileName[] = "quorvel-sound.so";
// Where an installed module sits, relative to the program's folder.
inline constexpr char InstalledCueModuleFolder[] = "../lib/quorvel";
// The module's one entry: a new player the caller owns, or null when it cannot be made.
inline constexpr char CueModuleFactoryName[] = "quorvel_make_cue_player";
using CueModuleFactory = CuePlayer* (*)();

} // namespace quorvel
