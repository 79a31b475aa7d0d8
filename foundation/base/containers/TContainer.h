// Abstract value-container and iterator interfaces shared by the array and hash-table templates.
#pragma once

#include <cstdint>

namespace Morvellan {

template <class T> class TIterator;

// Every operation is virtual so that callers may hold any container kind. Accesses outside the container
// answer a reference to the container's empty element instead of failing.
template <class T>
class TContainer
{
public:
    virtual ~TContainer() = default;

    virtual TContainer<T>* newInstance() const = 0;
    virtual int32_t total() const = 0;
    virtual bool isEmpty() const = 0;
    virtual int32_t size() const = 0;
    virtual bool add(const T& value) = 0;
    virtual bool remove(const T& value) = 0;
    virtual bool removeCurrent(TIterator<T>& iterator) = 0;
    virtual bool removeAt(int32_t index) = 0;
    virtual void removeAll() = 0;
    virtual T& at(int32_t index) = 0;
    virtual T& lookup(const T& value) = 0;
    virtual bool contains(const T& value) const = 0;
    virtual int32_t occurrences(const T& value) const = 0;
    virtual TIterator<T>* newIterator() = 0;
};

template <class T>
class TIterator
{
public:
    virtual ~TIterator() = default;

    virtual bool done() const = 0;
    virtual T& next() = 0;
    virtual T& previous() = 0;
    virtual T& current() = 0;
    virtual void first() = 0;
    virtual void last() = 0;
};

} // namespace Morvellan
