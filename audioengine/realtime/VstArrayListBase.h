// Array list of pointers or integers on the C heap: the storage doubles when full, places beyond the count are always
// zero, and a list that cannot grow answers false instead of throwing.
#pragma once

#include "audioengine/realtime/IVstList.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Morvellan::Structures::Realtime {

template <typename T>
class VstArrayListBase : public IVstList<T>
{
    static_assert(std::is_trivially_copyable_v<T>, "places are moved and zeroed bytewise");

public:
    static constexpr uint64_t defaultCapacity = 16;

    explicit VstArrayListBase(uint64_t initialCapacity = defaultCapacity)
    {
        if (initialCapacity != 0)
        {
            items = static_cast<T*>(std::calloc(initialCapacity, sizeof(T)));
            if (items)
                places = initialCapacity;
        }
    }

    VstArrayListBase(const VstArrayListBase&) = delete;
    VstArrayListBase& operator=(const VstArrayListBase&) = delete;

    // Frees the storage; the elements are not touched.
    ~VstArrayListBase() override { std::free(items); }

    bool add(const T& element) override
    {
        if (!growFor(used + 1))
            return false;
        items[used++] = element;
        return true;
    }

    // Unchecked: the index stays below the capacity.
    void set(uint64_t index, const T& element) override { items[index] = element; }
    T& at(uint64_t index) override { return items[index]; }

    bool contains(const T& element) override { return indexOf(element).found; }

    VstListIndex indexOf(const T& element) override
    {
        for (uint64_t i = 0; i < used; ++i)
            if (items[i] == element)
                return {i, true};
        return {};
    }

    // Keeps the storage.
    void clear() override
    {
        used = 0;
        zero(0, places);
    }

    uint64_t count() override { return used; }

    // Grows (by doubling) until at least the given number of places exist; false when the heap is exhausted, with the
    // list unchanged. Done before real-time use so appends there never reallocate.
    bool reserve(uint64_t wanted) { return growFor(wanted); }

    uint64_t capacity() const { return places; }

    T get(int32_t index) const { return items[index]; }
    int32_t size() const { return static_cast<int32_t>(used); }
    bool isEmpty() const { return used == 0; }
    // The caller makes sure the list is not empty.
    T pop()
    {
        const T last = items[--used];
        zero(used, used + 1);
        return last;
    }
    // Null (or zero) when the list is empty.
    T getItem(uint64_t index) const { return used == 0 ? T{} : items[index]; }

    VstListIterator<T> begin() { return beginIterator; }
    // The end sees the count as it is now.
    VstListIterator<T> end()
    {
        endIterator.index = count();
        return endIterator;
    }

protected:
    // Doubles until `wanted` places exist; a list without storage starts with one place.
    bool growFor(uint64_t wanted)
    {
        uint64_t target = places;
        while (target < wanted)
        {
            const uint64_t next = target == 0 ? 1 : target * 2;
            if (next <= target || next > std::numeric_limits<uint64_t>::max() / sizeof(T))
                return false;
            target = next;
        }
        if (target == places)
            return true;
        void* grown = std::realloc(items, target * sizeof(T));
        if (!grown)
            return false;
        items = static_cast<T*>(grown);
        zero(places, target);
        places = target;
        return true;
    }

    void zero(uint64_t from, uint64_t to)
    {
        if (to > from)
            std::memset(static_cast<void*>(items + from), 0, (to - from) * sizeof(T));
    }

    T* items = nullptr;
    uint64_t places = 0;
    uint64_t used = 0;
    VstListIterator<T> beginIterator{this, 0};
    VstListIterator<T> endIterator{this, 0};
};

} // namespace Morvellan::Structures::Realtime
