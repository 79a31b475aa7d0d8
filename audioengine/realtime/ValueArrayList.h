// List of plain values in one 32-byte aligned block. It grows only through an attached grow strategy; owners of a
// list without one size it with resizeFilled or by moving a freshly built list in.
#pragma once

#include "audioengine/realtime/IGrowStrategy.h"
#include "audioengine/realtime/IVstList.h"
#include "foundation/thread/AlignedAllocator.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace Morvellan::Structures::Realtime {

// Failed allocations throw the text "Not enough memory!" and leave the list as it was.
template <typename T>
class ValueArrayList : public IVstList<T>
{
public:
    // Takes ownership of the strategy; capacity 0 builds no block.
    explicit ValueArrayList(uint64_t capacity = 0, IGrowStrategy* strategy = nullptr)
        : strategy(strategy)
    {
        try
        {
            storage = allocator().allocate(capacity);
        }
        catch (...)
        {
            delete strategy;
            throw;
        }
    }

    ValueArrayList(const ValueArrayList& other) { assign(other); }
    ValueArrayList(ValueArrayList&& other) noexcept { take(other); }
    ValueArrayList& operator=(const ValueArrayList& other)
    {
        if (this != &other)
            assign(other);
        return *this;
    }
    ValueArrayList& operator=(ValueArrayList&& other) noexcept
    {
        if (this != &other)
        {
            discard();
            take(other);
        }
        return *this;
    }

    ~ValueArrayList() override { discard(); }

    // False only for a list that is full and has no strategy (or a strategy that gives no room).
    bool add(const T& value) override
    {
        if (used == storage.count)
        {
            if (!strategy)
                return false;
            const uint64_t grown = strategy->grow(storage.count);
            if (grown <= used)
                return false;
            if (storage.count != 0)
                allocator().resize(storage, grown);
            else
                storage = allocator().allocate(grown);
        }
        storage.data[used++] = value;
        return true;
    }

    void set(uint64_t index, const T& value) override { at(index) = value; }

    T& at(uint64_t index) override
    {
        if (index >= used)
            throw std::logic_error("Index out of bounds");
        return storage.data[index];
    }

    bool insert(uint64_t, const T&) override { notImplemented(); }
    bool remove(const T&) override { notImplemented(); }
    bool contains(const T&) override { notImplemented(); }
    VstListIndex indexOf(const T&) override { notImplemented(); }
    // Keeps storage and contents.
    void clear() override { used = 0; }
    uint64_t count() override { return used; }
    void deleteAll() override { notImplemented(); }

    // Shrinking only lowers the count; growing moves the block to exactly newCount places and fills the new ones.
    void resizeFilled(uint64_t newCount, const T& value)
    {
        if (newCount <= used)
        {
            used = newCount;
            return;
        }
        if (storage.count == 0)
            storage = allocator().allocate(newCount);
        else if (storage.count < newCount)
            allocator().resize(storage, newCount);
        for (uint64_t i = used; i < newCount; ++i)
            storage.data[i] = value;
        used = newCount;
    }

    // The engine's sizing calls: reserve grows the block without changing the count; resize is resizeFilled with a
    // signed count (below 0 counts as 0).
    void reserve(int64_t places)
    {
        if (places <= 0 || uint64_t(places) <= storage.count)
            return;
        if (storage.count == 0)
            storage = allocator().allocate(uint64_t(places));
        else
            allocator().resize(storage, uint64_t(places));
    }
    void resize(int64_t newCount, const T& value) { resizeFilled(newCount > 0 ? uint64_t(newCount) : 0, value); }
    int64_t size() const { return int64_t(used); }
    const T& at(uint64_t index) const { return const_cast<ValueArrayList*>(this)->at(index); }
    T* data() { return storage.data; }

    uint64_t capacity() const { return storage.count; }
    uint64_t byteSize() const { return storage.bytes; }
    const T* data() const { return storage.data; }
    bool hasStrategy() const { return strategy != nullptr; }

    VstListIterator<T> begin() { return beginIterator; }
    VstListIterator<T> end()
    {
        endIterator.index = used;
        return endIterator;
    }

private:
    static AlignedAllocator<T, 32>& allocator() { return AlignedAllocator<T, 32>::instance(); }

    [[noreturn]] static void notImplemented() { throw std::logic_error("The method or operation is not implemented."); }

    void assign(const ValueArrayList& other)
    {
        AllocationBlock<T> copied = allocator().duplicate(other.storage); // before anything is given up
        IGrowStrategy* copiedStrategy = nullptr;
        try
        {
            copiedStrategy = other.strategy ? other.strategy->clone() : nullptr;
        }
        catch (...)
        {
            allocator().deallocate(copied);
            throw;
        }
        discard();
        storage = copied;
        used = other.used;
        strategy = copiedStrategy;
    }

    void take(ValueArrayList& other)
    {
        storage = std::exchange(other.storage, {});
        used = std::exchange(other.used, 0);
        strategy = std::exchange(other.strategy, nullptr);
    }

    void discard()
    {
        delete strategy;
        strategy = nullptr;
        allocator().deallocate(storage);
        used = 0;
    }

    VstListIterator<T> beginIterator{this, 0};
    VstListIterator<T> endIterator{this, 0};
    IGrowStrategy* strategy = nullptr;
    AllocationBlock<T> storage;
    uint64_t used = 0;
};

} // namespace Morvellan::Structures::Realtime
