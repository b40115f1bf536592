#pragma once

#include <string_view>

namespace quorvel {

// Plays one of the embedded cues ("101", "102") asynchronously; a new cue cuts a running one.
// A machine without sound loses the cue silently.
class CuePlayer {
public:
    virtual ~CuePlayer() = default;
    virtual void Play(std::string_view cueName) = 0;
    // Makes the first cue cheap, for a program that has time to spare before it: a player that
    // loads anything on first use loads it now. Plays nothing.
    virtual void Prepare() {}
};

} // namespace quorvel
