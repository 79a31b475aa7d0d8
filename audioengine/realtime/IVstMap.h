// Map interface of the real-time containers; keys and values are handed out as ready lists.
#pragma once

#include "audioengine/realtime/IVstList.h"

#include <cstdint>

namespace Morvellan::Structures::Realtime {

template <typename K, typename V>
class IVstMap
{
public:
    virtual ~IVstMap() = default;

    virtual void clear() = 0;
    virtual bool contains(const K& key) = 0;
    // Inserts, or overwrites the value of an existing key.
    virtual void put(const K& key, const V& value) = 0;
    // The address of the stored value; null when the key is absent.
    virtual V* get(const K& key) = 0;
    // Whether an entry was erased.
    virtual bool remove(const K& key) = 0;
    virtual bool isEmpty() = 0;
    virtual uint64_t count() = 0;
    virtual IVstList<K>& keys() = 0;
    virtual IVstList<V>& values() = 0;
};

} // namespace Morvellan::Structures::Realtime
