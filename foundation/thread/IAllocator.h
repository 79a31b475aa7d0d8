// Allocator interface of the real-time containers: blocks of trivially copyable elements.
#pragma once

#include <cstdint>

namespace Morvellan::Structures::Realtime {

// An empty block is {null, 0, 0}.
template <typename T>
struct AllocationBlock
{
    T* data = nullptr;
    uint64_t count = 0; // elements
    uint64_t bytes = 0; // count × size of T
};

template <typename T>
class IAllocator
{
public:
    virtual AllocationBlock<T> allocate(uint64_t count) = 0;
    // A new block holding a byte copy of other.
    virtual AllocationBlock<T> duplicate(const AllocationBlock<T>& other) = 0;
    // Frees the block and leaves it empty.
    virtual void deallocate(AllocationBlock<T>& block) = 0;
    // Keeps the first min(old, new) bytes; count 0 frees.
    virtual void resize(AllocationBlock<T>& block, uint64_t count) = 0;
    // Sets every byte of the block.
    virtual void fill(const AllocationBlock<T>& block, uint8_t byte) = 0;
    // Sets the bytes of the first count elements.
    virtual void fillCount(const AllocationBlock<T>& block, uint8_t byte, uint64_t count) = 0;

protected:
    // Allocators are never deleted through the interface.
    ~IAllocator() = default;
};

} // namespace Morvellan::Structures::Realtime
