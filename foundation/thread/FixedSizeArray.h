// Fixed-capacity array of owned elements for real-time code: storage is allocated once, aligned, and slots are set
// once each.
#pragma once

#include "foundation/thread/AlignedAllocator.h"

#include <cstddef>
#include <memory>
#include <stdexcept>

namespace Morvellan::Structures::Realtime {

template <typename T>
class FixedSizeArray
{
public:
    explicit FixedSizeArray(std::size_t capacity)
        : slotCapacity(capacity)
    {
        if (capacity == 0)
            throw std::invalid_argument("cannot initialize FixedSizeArray with capacity == 0");
        block = allocator.allocate(capacity);
        valid = block.data != nullptr;
    }

    ~FixedSizeArray()
    {
        for (std::size_t i = 0; i < block.count; ++i)
            delete block.data[i];
        allocator.free(block);
    }

    FixedSizeArray(const FixedSizeArray&) = delete;
    FixedSizeArray& operator=(const FixedSizeArray&) = delete;

    // Takes the element only into an empty slot below the capacity; otherwise it stays with the caller.
    bool set(std::size_t index, std::unique_ptr<T>&& element)
    {
        if (!valid || index >= slotCapacity || block.data[index] != nullptr || !element)
            return false;
        block.data[index] = element.release();
        ++setCount;
        return true;
    }

    // Real-time. Null for an empty slot or an index beyond the capacity.
    T* at(std::size_t index) const { return valid && index < slotCapacity ? block.data[index] : nullptr; }

    std::size_t capacity() const { return slotCapacity; }
    std::size_t size() const { return setCount; }
    bool isValid() const { return valid; }

private:
    AlignedAllocator<T*> allocator;
    std::size_t slotCapacity;
    std::size_t setCount = 0;
    bool valid = false;
    MemoryBlock<T*> block;
};

} // namespace Morvellan::Structures::Realtime
