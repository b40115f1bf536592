#pragma once

#include <cstdlib>
#include <memory>

namespace quorvel {

// xcb hands out replies and events in malloc()ed memory that the caller frees.
struct FreeXcbReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeXcbReply>;

} // namespace quorvel
