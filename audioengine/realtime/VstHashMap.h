// Hash map whose keys and values are handed out as lists, rebuilt only after the map changed. The table allocates
// nodes: maps belong on set-up paths.
#pragma once

#include "audioengine/realtime/Hash.h"
#include "audioengine/realtime/IVstMap.h"
#include "audioengine/realtime/VstArrayListSimple.h"

#include <memory>
#include <unordered_map>

namespace Morvellan::Structures::Realtime {

template <typename K, typename V, typename HashFunc = Core::Hash<K>, typename EqualFunc = Core::IsEqual<K>>
class VstHashMap : public IVstMap<K, V>
{
public:
    using Table = std::unordered_map<K, V, HashFunc, EqualFunc>;

    VstHashMap()
        : table(newTable())
    {
    }

    void clear() override
    {
        table = newTable();
        listsDirty = true;
    }

    bool contains(const K& key) override { return table->find(key) != table->end(); }

    void put(const K& key, const V& value) override
    {
        (*table)[key] = value;
        listsDirty = true;
    }

    V* get(const K& key) override
    {
        auto found = table->find(key);
        return found == table->end() ? nullptr : &found->second;
    }

    bool remove(const K& key) override
    {
        listsDirty = true;
        return table->erase(key) != 0;
    }

    bool isEmpty() override { return table->empty(); }
    uint64_t count() override { return table->size(); }

    VstArrayListSimple<K>& keys() override
    {
        refreshLists();
        return keysList;
    }

    VstArrayListSimple<V>& values() override
    {
        refreshLists();
        return valuesList;
    }

    // The stored value itself; a value-initialised one when the key is absent.
    V lookup(const K& key) const
    {
        auto found = table->find(key);
        return found == table->end() ? V{} : found->second;
    }

    bool isDirty() const { return listsDirty; }

private:
    static std::unique_ptr<Table> newTable()
    {
        auto fresh = std::make_unique<Table>();
        fresh->max_load_factor(1.0f);
        return fresh;
    }

    // Place i of the keys list and of the values list belong to the same entry; an entry whose append fails is left
    // out of that list.
    void refreshLists()
    {
        if (!listsDirty)
            return;
        keysList.clear();
        valuesList.clear();
        for (const auto& entry : *table)
        {
            keysList.add(entry.first);
            valuesList.add(entry.second);
        }
        listsDirty = false;
    }

    std::unique_ptr<Table> table;
    bool listsDirty = false;
    VstArrayListSimple<K> keysList{16};
    VstArrayListSimple<V> valuesList{16};
};

} // namespace Morvellan::Structures::Realtime
