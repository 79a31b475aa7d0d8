// Allocator interface of the fixed-capacity containers used in real-time code: blocks of trivially copyable elements.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Morvellan::Structures::Realtime {

template <typename T>
struct MemoryBlock
{
    T* data = nullptr;
    std::size_t count = 0;
};

template <typename T>
class IAllocator
{
public:
    virtual ~IAllocator() = default;

    virtual MemoryBlock<T> allocate(std::size_t count) = 0;
    // A new block holding a copy of other.
    virtual MemoryBlock<T> copy(const MemoryBlock<T>& other) = 0;
    // Frees the block and leaves it empty.
    virtual void free(MemoryBlock<T>& block) = 0;
    // A new block with the first min(old, new) elements of the old one, which is freed and left empty; count 0 only
    // frees.
    virtual MemoryBlock<T> resize(MemoryBlock<T>& block, std::size_t count) = 0;
    // Sets every byte of the block.
    virtual void fill(MemoryBlock<T>& block, uint8_t byte) = 0;
    // Sets the bytes of the first count elements.
    virtual void fill(MemoryBlock<T>& block, uint8_t byte, std::size_t count) = 0;
};

} // namespace Morvellan::Structures::Realtime
