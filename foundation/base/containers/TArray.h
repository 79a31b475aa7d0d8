// Growable value arrays: the appending TArray and the sorted TOrderedArray, with their iterator.
#pragma once

#include "foundation/base/containers/TContainer.h"

#include <utility>

namespace Morvellan {

template <class T> class TArrayIterator;

// Growth step (delta): a positive number adds that many elements, -1 doubles (starting at 10),
// 0 or any other negative number means the array cannot grow.
template <class T>
class TArrayBase : public TContainer<T>
{
public:
    explicit TArrayBase(int32_t initialCapacity = 0, int32_t delta = 10)
    : delta(delta)
    {
        if (initialCapacity > 0)
        {
            buffer = new T[initialCapacity];
            capacity = initialCapacity;
        }
    }

    TArrayBase(const TArrayBase& other)
    : emptyElement(other.emptyElement), delta(other.delta)
    {
        copyFrom(other);
    }

    TArrayBase& operator=(const TArrayBase& other)
    {
        if (this != &other)
        {
            delete[] buffer;
            buffer = nullptr;
            capacity = count = 0;
            emptyElement = other.emptyElement;
            delta = other.delta;
            copyFrom(other);
        }
        return *this;
    }

    ~TArrayBase() override { delete[] buffer; }

    int32_t total() const override { return count; }
    bool isEmpty() const override { return count == 0; }
    int32_t size() const override { return capacity; }

    int32_t getDelta() const { return delta; }
    void setDelta(int32_t newDelta) { delta = newDelta; }
    T& getEmptyElement() { return emptyElement; }

    bool insertAt(int32_t index, const T& value)
    {
        if (index < 0 || index > count)
            return false;
        if (count == capacity && !grow())
            return false;
        for (int32_t i = count; i > index; --i)
            buffer[i] = buffer[i - 1];
        buffer[index] = value;
        ++count;
        return true;
    }

    bool add(const T& value) override
    {
        // The position is taken before inserting: value may refer to an element of this array.
        T copy = value;
        return insertAt(addPosition(copy), copy);
    }

    bool remove(const T& value) override
    {
        if (count == 0)
            return false;
        int32_t index = indexOf(value);
        return index >= 0 ? removeAt(index) : false;
    }

    bool removeCurrent(TIterator<T>& iterator) override
    {
        T value = iterator.current();
        return remove(value);
    }

    bool removeAt(int32_t index) override
    {
        if (index < 0 || index >= count)
            return false;
        for (int32_t i = index; i < count - 1; ++i)
            buffer[i] = buffer[i + 1];
        buffer[count - 1] = emptyElement;
        --count;
        return true;
    }

    void removeAll() override
    {
        for (int32_t i = 0; i < count; ++i)
            buffer[i] = emptyElement;
        count = 0;
    }

    T& at(int32_t index) override
    {
        return (index < 0 || index >= count) ? emptyElement : buffer[index];
    }

    const T& at(int32_t index) const
    {
        return (index < 0 || index >= count) ? emptyElement : buffer[index];
    }

    T& lookup(const T& value) override
    {
        int32_t index = indexOf(value);
        return index >= 0 ? buffer[index] : emptyElement;
    }

    bool contains(const T& value) const override { return indexOf(value) >= 0; }

    int32_t occurrences(const T& value) const override
    {
        int32_t n = 0;
        for (int32_t i = 0; i < count; ++i)
            if (buffer[i] == value)
                ++n;
        return n;
    }

    TIterator<T>* newIterator() override { return new TArrayIterator<T>(*this); }

    // Position at which add inserts the value.
    virtual int32_t addPosition(const T& value) const = 0;
    // Position of the first equal element, or -1.
    virtual int32_t indexOf(const T& value) const = 0;

protected:
    bool grow()
    {
        int32_t newCapacity;
        if (delta > 0)
            newCapacity = capacity + delta;
        else if (delta == -1)
            newCapacity = capacity < 1 ? 10 : capacity * 2;
        else
            return false;
        T* newBuffer = new T[newCapacity];
        if (newCapacity < count)
            count = newCapacity;
        for (int32_t i = 0; i < count; ++i)
            newBuffer[i] = std::move(buffer[i]);
        delete[] buffer;
        buffer = newBuffer;
        capacity = newCapacity;
        return true;
    }

    void copyFrom(const TArrayBase& other)
    {
        if (other.capacity > 0)
        {
            buffer = new T[other.capacity];
            capacity = other.capacity;
            for (int32_t i = 0; i < other.count; ++i)
                buffer[i] = other.buffer[i];
            count = other.count;
        }
    }

    T emptyElement{};
    int32_t capacity = 0;
    int32_t delta = 10;
    int32_t count = 0;
    T* buffer = nullptr;

    friend class TArrayIterator<T>;
};

// Appends; searches linearly.
template <class T>
class TArray : public TArrayBase<T>
{
public:
    explicit TArray(int32_t initialCapacity = 0, int32_t delta = 10) : TArrayBase<T>(initialCapacity, delta) {}

    TContainer<T>* newInstance() const override { return new TArray<T>(0, 10); }

    int32_t addPosition(const T& /*value*/) const override { return this->count; }

    int32_t indexOf(const T& value) const override
    {
        for (int32_t i = 0; i < this->count; ++i)
            if (this->buffer[i] == value)
                return i;
        return -1;
    }
};

// Keeps the elements ascending by <; an element is added after every element not greater than it, so equal
// elements stay in insertion order. Needs ==, < and <= of T.
template <class T>
class TOrderedArray : public TArrayBase<T>
{
public:
    explicit TOrderedArray(int32_t initialCapacity = 0, int32_t delta = 10) : TArrayBase<T>(initialCapacity, delta) {}

    TContainer<T>* newInstance() const override { return new TOrderedArray<T>(0, 10); }

    int32_t addPosition(const T& value) const override
    {
        const int32_t n = this->count;
        const T* b = this->buffer;
        if (n == 0 || value < b[0])
            return 0;
        if (!(value < b[n - 1]))
            return n;
        int32_t low = 0;
        int32_t high = n - 1;
        int32_t position = -1;
        while (low <= high)
        {
            int32_t middle = low + (high - low) / 2;
            if (b[middle] == value)
            {
                position = middle;
                break;
            }
            if (b[middle] < value)
                low = middle + 1;
            else
                high = middle - 1;
        }
        if (position < 0)
            position = low;
        while (position < n && b[position] <= value)
            ++position;
        return position;
    }

    int32_t indexOf(const T& value) const override
    {
        const int32_t n = this->count;
        const T* b = this->buffer;
        if (n <= 3)
        {
            for (int32_t i = 0; i < n; ++i)
                if (b[i] == value)
                    return i;
            return -1;
        }
        int32_t low = 0;
        int32_t high = n - 1;
        while (low <= high)
        {
            int32_t middle = low + (high - low) / 2;
            if (b[middle] == value)
            {
                while (middle > 0 && b[middle - 1] == value)
                    --middle;
                return middle;
            }
            if (b[middle] < value)
                low = middle + 1;
            else
                high = middle - 1;
        }
        return -1;
    }
};

template <class T>
class TArrayIterator : public TIterator<T>
{
public:
    explicit TArrayIterator(TArrayBase<T>& array) : array(array) {}

    bool done() const override { return position < 0 || position >= array.count; }

    T& next() override
    {
        if (done())
            return array.emptyElement;
        return array.buffer[position++];
    }

    T& previous() override
    {
        if (done())
            return array.emptyElement;
        return array.buffer[position--];
    }

    T& current() override { return done() ? array.emptyElement : array.buffer[position]; }
    void first() override { position = 0; }
    void last() override { position = array.count - 1; }

private:
    TArrayBase<T>& array;
    int32_t position = 0;
};

} // namespace Morvellan
