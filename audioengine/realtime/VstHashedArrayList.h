// Ordered list of elements that also counts the elements per key, so several elements can share a key (every barrier
// description carries the same id) and `contains` answers by key.
#pragma once

#include "audioengine/realtime/VstArrayList.h"
#include "audioengine/realtime/VstHashMap.h"

#include <cstdint>

namespace Morvellan::Structures::Realtime {

// KeyFunction maps an element to its key.
template <typename K, typename E, typename KeyFunction>
class VstHashedArrayList : public IVstList<E>
{
public:
    explicit VstHashedArrayList(uint64_t capacity = VstArrayListBase<E>::defaultCapacity)
        : items(capacity)
    {
    }

    // Destroys the maps and the list, not the elements.
    ~VstHashedArrayList() override = default;

    bool add(const E& element) override
    {
        if (!items.add(element))
            return false;
        registerKey(element);
        return true;
    }

    void set(uint64_t, const E&) override {}
    E& at(uint64_t index) override { return items.at(index); }

    bool insert(uint64_t index, const E& element) override
    {
        const bool inserted = items.insert(index, element);
        if (inserted)
            registerKey(element);
        return inserted;
    }

    bool remove(const E& element) override
    {
        const VstListIndex place = items.indexOf(element);
        return place.found && removeAt(place.index);
    }

    // By key: another element with the same key also counts.
    bool contains(const E& element) override { return byKey.contains(KeyFunction{}(element)); }
    VstListIndex indexOf(const E& element) override { return items.indexOf(element); }

    void clear() override
    {
        items.clear();
        byKey.clear();
        keyCounts.clear();
    }

    uint64_t count() override { return items.count(); }

    void deleteAll() override
    {
        items.deleteAll();
        byKey.clear();
        keyCounts.clear();
    }

    bool removeAt(uint64_t index)
    {
        if (index >= items.count())
            return false;
        const K key = KeyFunction{}(items.at(index));
        int32_t* occurrences = keyCounts.get(key);
        if (!occurrences)
            return false;
        items.removePlace(index);
        if (*occurrences > 1)
        {
            keyCounts.put(key, *occurrences - 1);
        }
        else
        {
            byKey.remove(key);
            keyCounts.remove(key);
        }
        return true;
    }

    bool reserve(uint64_t wanted) { return items.reserve(wanted); }
    int32_t keyCount(const K& key) { return keyCounts.lookup(key); }
    VstArrayList<E>& list() { return items; }

    VstListIterator<E> begin() { return items.begin(); }
    VstListIterator<E> end() { return items.end(); }

private:
    // The last registered element wins the key.
    void registerKey(const E& element)
    {
        const K key = KeyFunction{}(element);
        const int32_t* occurrences = keyCounts.get(key);
        keyCounts.put(key, occurrences ? *occurrences + 1 : 1);
        byKey.put(key, element);
    }

    VstArrayList<E> items;
    VstHashMap<K, E> byKey;
    VstHashMap<K, int32_t> keyCounts;
};

} // namespace Morvellan::Structures::Realtime
