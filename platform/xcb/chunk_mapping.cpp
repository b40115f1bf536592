/*
 * Gathers bytes in one anonymous mapping and hands them over as a string. Append enlarges the
 * mapping through Reserve when needed; MoveInto copies it out piece by piece and ends in Release,
 * after which Append can start afresh. size_ never exceeds capacity_, so their difference cannot
 * wrap.
 */
#include "platform/xcb/chunk_mapping.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace quorvel {
namespace {

constexpr std::size_t FirstCapacity = std::size_t{1} << 20;
// What is copied out before its pages are given back.
constexpr std::size_t HandOverPiece = std::size_t{1} << 20;

} // namespace

ChunkMapping::~ChunkMapping() {
    Release();
}

void ChunkMapping::Append(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    if (bytes.size() > capacity_ - size_) {
        // Doubling starts at 1 MiB: 3 MiB put into an empty mapping reserve 4 MiB.
        std::size_t capacity = std::max(capacity_, FirstCapacity);
        while (capacity - size_ < bytes.size()) {
            if (capacity > (std::size_t{1} << 40)) {
                throw std::bad_alloc();
            }
            capacity *= 2;
        }
        Reserve(capacity);
    }
    std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}

void ChunkMapping::MoveInto(std::string& out) {
    // Reserving may throw, so it comes before any page is given back: the gathered bytes are then
    // still whole.
    out.reserve(out.size() + size_);
    // Pieces start at multiples of a megabyte from the mapping's start, so each is page-aligned.
    for (std::size_t at = 0; at < size_; at += HandOverPiece) {
        const std::size_t count = std::min(HandOverPiece, size_ - at);
        out.append(data_ + at, count);
        ::madvise(data_ + at, count, MADV_DONTNEED);
    }
    Release();
}

void ChunkMapping::Reserve(std::size_t capacity) {
    void* grown = data_ == nullptr ? ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                   : ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
    // A failed mremap leaves the old mapping in place, and the fields still describe it.
    if (grown == MAP_FAILED) {
        throw std::bad_alloc();
    }
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
}

void ChunkMapping::Release() {
    if (data_ != nullptr) {
        ::munmap(data_, capacity_);
    }
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

} // namespace quorvel
