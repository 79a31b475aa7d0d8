// Allocator of zero-filled blocks aligned to 32 bytes (posix_memalign), for storage that real-time code reuses.
#pragma once

#include "foundation/thread/IAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Morvellan::Structures::Realtime {

// Allocation failure raises the text "Not enough memory!" itself as the exception object.
template <typename T, std::size_t Alignment = 32>
class AlignedAllocator : public IAllocator<T>
{
    static_assert(std::is_trivially_copyable_v<T>, "blocks are copied and filled bytewise");
    static_assert(Alignment >= sizeof(void*) && (Alignment & (Alignment - 1)) == 0, "alignment must suit posix_memalign");

public:
    MemoryBlock<T> allocate(std::size_t count) override
    {
        if (count == 0)
            return {};
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw "Not enough memory!";
        void* memory = nullptr;
        if (posix_memalign(&memory, Alignment, count * sizeof(T)) != 0 || !memory)
            throw "Not enough memory!";
        std::memset(memory, 0, count * sizeof(T));
        return {static_cast<T*>(memory), count};
    }

    MemoryBlock<T> copy(const MemoryBlock<T>& other) override
    {
        MemoryBlock<T> block = allocate(other.count);
        if (block.count)
            std::memcpy(static_cast<void*>(block.data), other.data, other.count * sizeof(T));
        return block;
    }

    void free(MemoryBlock<T>& block) override
    {
        std::free(block.data);
        block = {};
    }

    MemoryBlock<T> resize(MemoryBlock<T>& block, std::size_t count) override
    {
        MemoryBlock<T> resized = allocate(count);
        const std::size_t kept = std::min(block.count, count);
        if (kept)
            std::memcpy(static_cast<void*>(resized.data), block.data, kept * sizeof(T));
        free(block);
        return resized;
    }

    void fill(MemoryBlock<T>& block, uint8_t byte) override { fill(block, byte, block.count); }

    void fill(MemoryBlock<T>& block, uint8_t byte, std::size_t count) override
    {
        if (block.data)
            std::memset(static_cast<void*>(block.data), byte, std::min(count, block.count) * sizeof(T));
    }
};

} // namespace Morvellan::Structures::Realtime
