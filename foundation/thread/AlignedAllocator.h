// Allocator of blocks aligned for vector access (posix_memalign), for storage that real-time code reuses.
#pragma once

#include "foundation/thread/IAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Morvellan::Structures::Realtime {

// Allocation failure raises the text "Not enough memory!" itself as the exception object. Blocks are not cleared.
template <typename T, std::size_t Alignment = 32>
class AlignedAllocator : public IAllocator<T>
{
    static_assert(std::is_trivially_copyable_v<T>, "blocks are copied and filled bytewise");
    static_assert(Alignment >= sizeof(void*) && (Alignment & (Alignment - 1)) == 0, "alignment must suit posix_memalign");

public:
    // The process-wide instance; the allocator has no state.
    static AlignedAllocator& instance()
    {
        static AlignedAllocator shared;
        return shared;
    }

    AllocationBlock<T> allocate(uint64_t count) override
    {
        if (count == 0)
            return {};
        return {obtain(count), count, count * sizeof(T)};
    }

    AllocationBlock<T> duplicate(const AllocationBlock<T>& other) override
    {
        if (other.count == 0)
            return {};
        T* data = obtainBytes(other.bytes);
        std::memcpy(static_cast<void*>(data), other.data, other.bytes);
        return {data, other.count, other.bytes};
    }

    void deallocate(AllocationBlock<T>& block) override
    {
        if (block.count != 0)
            std::free(block.data);
        block = {};
    }

    void resize(AllocationBlock<T>& block, uint64_t count) override
    {
        const uint64_t bytes = byteSize(count);
        if (bytes != block.bytes)
        {
            if (count == 0)
            {
                std::free(block.data);
                block.data = nullptr;
            }
            else
            {
                T* data = obtainBytes(bytes); // throws with the block untouched
                const uint64_t kept = std::min(bytes, block.bytes);
                if (kept)
                    std::memcpy(static_cast<void*>(data), block.data, kept);
                std::free(block.data);
                block.data = data;
            }
        }
        block.bytes = bytes;
        block.count = count;
    }

    void fill(const AllocationBlock<T>& block, uint8_t byte) override
    {
        if (block.bytes != 0)
            std::memset(static_cast<void*>(block.data), byte, block.bytes);
    }

    void fillCount(const AllocationBlock<T>& block, uint8_t byte, uint64_t count) override
    {
        if (block.bytes != 0)
            std::memset(static_cast<void*>(block.data), byte, std::min(count, block.count) * sizeof(T));
    }

private:
    static uint64_t byteSize(uint64_t count)
    {
        if (count > std::numeric_limits<uint64_t>::max() / sizeof(T))
            throw "Not enough memory!";
        return count * sizeof(T);
    }

    static T* obtain(uint64_t count) { return obtainBytes(byteSize(count)); }

    static T* obtainBytes(uint64_t bytes)
    {
        void* memory = nullptr;
        if (posix_memalign(&memory, Alignment, bytes) != 0 || !memory)
            throw "Not enough memory!";
        return static_cast<T*>(memory);
    }
};

} // namespace Morvellan::Structures::Realtime
