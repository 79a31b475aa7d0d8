// Slot array of fixed capacity for real-time code: allocated once, 32-byte aligned, each slot empty (null) or holding
// a pointer. The array never deletes what its slots point to.
#pragma once

#include "foundation/thread/AlignedAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace Morvellan::Structures::Realtime {

template <typename Owner>
struct FixedSizeArrayIterator
{
    const Owner* owner = nullptr;
    uint64_t index = 0;

    auto operator*() const { return owner->get(static_cast<int32_t>(index)); }
    FixedSizeArrayIterator& operator++()
    {
        ++index;
        return *this;
    }
    bool operator==(const FixedSizeArrayIterator& other) const { return index == other.index; }
    bool operator!=(const FixedSizeArrayIterator& other) const { return index != other.index; }
};

template <typename T>
class FixedSizeArray
{
    static_assert(std::is_pointer_v<T>, "slots hold pointers");

public:
    using Iterator = FixedSizeArrayIterator<FixedSizeArray>;

    FixedSizeArray() = default;
    FixedSizeArray(const FixedSizeArray&) = delete;
    FixedSizeArray& operator=(const FixedSizeArray&) = delete;

    virtual ~FixedSizeArray()
    {
        if (block.count != 0)
            std::free(block.data);
        block = {};
    }

    // True only when this call allocated the slots; an allocated array keeps its slots. Throws "Not enough memory!".
    bool allocate(int32_t capacity)
    {
        if (capacity <= 0 || allocated)
            return false;
        const auto count = static_cast<uint64_t>(static_cast<uint32_t>(capacity));
        AllocationBlock<T> slots = allocator.allocate(count);
        allocator.fill(slots, 0);
        block = slots;
        beginIterator = {this, 0};
        endIterator = {this, count};
        allocated = true;
        return true;
    }

    bool release()
    {
        if (allocated)
        {
            beginIterator = {};
            endIterator = {};
            allocator.deallocate(block);
            used = 0;
            allocated = false;
        }
        return true;
    }

    // Real-time. Null for an empty slot or an index beyond the capacity.
    T get(int32_t index) const { return inRange(index) ? block.data[index] : nullptr; }

    bool setIfEmpty(int32_t index, T element)
    {
        if (!element || !inRange(index) || block.data[index] != nullptr)
            return false;
        block.data[index] = element;
        ++used;
        return true;
    }

    // Whether the slot was occupied.
    bool removeAt(int32_t index)
    {
        if (!inRange(index) || block.data[index] == nullptr)
            return false;
        block.data[index] = nullptr;
        --used;
        return true;
    }

    // Slots 0 … capacity−1; callers skip null slots.
    Iterator begin() const { return beginIterator; }
    Iterator end() const { return endIterator; }

    uint64_t capacity() const { return block.count; }
    uint64_t size() const { return used; }
    bool isAllocated() const { return allocated; }

private:
    bool inRange(int32_t index) const
    {
        return allocated && static_cast<uint64_t>(static_cast<uint32_t>(index)) < block.count;
    }

    uint64_t used = 0;
    bool allocated = false;
    AlignedAllocator<T, 32> allocator;
    AllocationBlock<T> block;
    Iterator beginIterator;
    Iterator endIterator;
};

} // namespace Morvellan::Structures::Realtime
