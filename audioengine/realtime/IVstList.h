// List interface of the real-time containers, so one scheduling routine walks any list whatever its element type or
// ownership, and the iterator record that reads through it.
#pragma once

#include <cstdint>

namespace Morvellan::Structures::Realtime {

// The index is 0 when nothing was found.
struct VstListIndex
{
    uint64_t index = 0;
    bool found = false;
};

template <typename T>
class IVstList
{
public:
    virtual ~IVstList() = default;

    virtual bool add(const T& element) = 0;
    virtual void set(uint64_t index, const T& element) = 0;
    virtual T& at(uint64_t index) = 0;
    virtual bool insert(uint64_t index, const T& element) = 0;
    virtual bool remove(const T& element) = 0;
    virtual bool contains(const T& element) = 0;
    virtual VstListIndex indexOf(const T& element) = 0;
    virtual void clear() = 0;
    virtual uint64_t count() = 0;
    virtual void deleteAll() = 0;
};

// Reads through the owner's interface; two iterators compare by index only.
template <typename T>
struct VstListIterator
{
    IVstList<T>* owner = nullptr;
    uint64_t index = 0;

    T& operator*() const { return owner->at(index); }
    VstListIterator& operator++()
    {
        ++index;
        return *this;
    }
    bool operator==(const VstListIterator& other) const { return index == other.index; }
    bool operator!=(const VstListIterator& other) const { return index != other.index; }
};

} // namespace Morvellan::Structures::Realtime
