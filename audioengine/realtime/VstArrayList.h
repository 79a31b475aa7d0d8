// Owning array list of pointers: ordered insert and remove, and deleteAll deletes the elements.
#pragma once

#include "audioengine/realtime/VstArrayListBase.h"

#include <cstring>
#include <type_traits>

namespace Morvellan::Structures::Realtime {

template <typename T>
class VstArrayList : public VstArrayListBase<T>
{
    static_assert(std::is_pointer_v<T>, "an owning list holds pointers");
    using Base = VstArrayListBase<T>;

public:
    using Base::Base;

    // The index is at most the count. Inserting in the middle of a full list grows it once.
    bool insert(uint64_t index, const T& element) override
    {
        if (index >= this->used)
            return this->add(element);
        if (!this->growFor(this->used + 1))
            return false;
        std::memmove(static_cast<void*>(this->items + index + 1), this->items + index,
                     (this->used - index) * sizeof(T));
        this->items[index] = element;
        ++this->used;
        return true;
    }

    bool remove(const T& element) override
    {
        const VstListIndex place = this->indexOf(element);
        if (!place.found)
            return false;
        removePlace(place.index);
        return true;
    }

    void deleteAll() override
    {
        for (uint64_t i = 0; i < this->used; ++i)
            delete this->items[i];
        this->clear();
    }

    // Removes place i, keeping the order of the rest; the freed place becomes zero.
    void removePlace(uint64_t i)
    {
        const uint64_t last = this->used - 1;
        if (i < last)
            std::memmove(static_cast<void*>(this->items + i), this->items + i + 1, (last - i) * sizeof(T));
        this->zero(last, last + 1);
        this->used = last;
    }

    // A new list with this list's capacity and the same elements in the same order (not copies of them). Null when
    // the heap is exhausted.
    VstArrayList* clone() const
    {
        auto* copy = new VstArrayList(this->places);
        if (copy->capacity() < this->places)
        {
            delete copy;
            return nullptr;
        }
        std::memcpy(static_cast<void*>(copy->items), this->items, this->used * sizeof(T));
        copy->used = this->used;
        return copy;
    }

    // Same count and equal elements (by value of what they point to) at equal positions.
    bool equals(const VstArrayList& other) const
    {
        if (this->used != other.used)
            return false;
        for (uint64_t i = 0; i < this->used; ++i)
            if (!(*this->items[i] == *other.items[i]))
                return false;
        return true;
    }
};

} // namespace Morvellan::Structures::Realtime
