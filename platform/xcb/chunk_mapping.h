#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

// The chunks of an incremental transfer, gathered in an anonymous mapping. The owner gives no
// size up front, and a string grown by doubling holds the old and the new buffer at once; the
// mapping grows by moving its pages instead, so the text is resident once, plus a piece when it
// is handed over.
class ChunkMapping final {
public:
    ChunkMapping() = default;
    ChunkMapping(const ChunkMapping&) = delete;
    ChunkMapping& operator=(const ChunkMapping&) = delete;
    ~ChunkMapping();

    // Throws std::bad_alloc when the mapping cannot grow.
    void Append(std::string_view bytes);
    std::size_t Size() const { return size_; }

    // Appends every byte to `out`, reserved once, and lets go of each piece of the mapping as
    // soon as it is copied; the mapping is empty afterwards.
    void MoveInto(std::string& out);

private:
    void Reserve(std::size_t capacity);
    void Release();

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace quorvel
