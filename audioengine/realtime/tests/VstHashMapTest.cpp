// Hash maps with their key and value lists, and hashed unit lists that count elements per key.
#include "audioengine/realtime/VstHashMap.h"
#include "audioengine/realtime/VstHashedArrayList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Morvellan::Structures::Realtime;

namespace {

struct Info
{
    int32_t id;
};

struct InfoKey
{
    long operator()(const Info* info) const { return static_cast<long>(static_cast<uint32_t>(info->id)); }
};

using InfoList = VstHashedArrayList<long, Info*, InfoKey>;

} // namespace

TEST(VstHashMapTest, PutGetRemoveAndClear)
{
    VstHashMap<long, int> map;
    EXPECT_TRUE(map.isEmpty());
    EXPECT_EQ(map.get(1), nullptr);
    map.put(1, 10);
    map.put(2, 20);
    map.put(1, 11); // overwrite
    EXPECT_EQ(map.count(), 2u);
    ASSERT_NE(map.get(1), nullptr);
    EXPECT_EQ(*map.get(1), 11);
    EXPECT_EQ(map.lookup(2), 20);
    EXPECT_EQ(map.lookup(3), 0);
    EXPECT_TRUE(map.remove(2));
    EXPECT_FALSE(map.remove(2));
    EXPECT_FALSE(map.contains(2));
    map.clear();
    EXPECT_TRUE(map.isEmpty());
    EXPECT_TRUE(map.keys().isEmpty());
}

TEST(VstHashMapTest, KeyAndValueListsPairUpAndAreRebuiltOnlyAfterAChange)
{
    VstHashMap<long, long> map;
    for (long k = 0; k < 40; ++k)
        map.put(k, k * 3);
    auto& keys = map.keys();
    auto& values = map.values();
    ASSERT_EQ(keys.count(), 40u);
    ASSERT_EQ(values.count(), 40u);
    for (uint64_t i = 0; i < 40; ++i)
        EXPECT_EQ(values.at(i), keys.at(i) * 3);
    EXPECT_FALSE(map.isDirty());

    keys.set(0, -1); // a scribble shows whether the next call rebuilds
    EXPECT_EQ(map.keys().at(0), -1);
    map.remove(1000); // absent, but still marks the lists
    EXPECT_TRUE(map.isDirty());
    EXPECT_NE(map.keys().at(0), -1);

    std::vector<long> sorted;
    for (long k : map.keys())
        sorted.push_back(k);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.front(), 0);
    EXPECT_EQ(sorted.back(), 39);
}

TEST(VstHashedArrayListTest, TwoElementsWithOneKeyAreCountedAndRemovedOneByOne)
{
    Info first{-1}, second{-1}, other{4};
    InfoList list;
    list.add(&first);
    list.add(&other);
    list.add(&second);
    EXPECT_EQ(list.keyCount(0xFFFFFFFFL), 2);

    EXPECT_TRUE(list.remove(&first));
    EXPECT_TRUE(list.contains(&first)); // its key is still carried by the second
    EXPECT_TRUE(list.contains(&second));
    EXPECT_EQ(list.keyCount(0xFFFFFFFFL), 1);
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.at(0), &other);
    EXPECT_EQ(list.list().at(2), nullptr);

    EXPECT_FALSE(list.remove(&first)); // no longer in the list
    EXPECT_TRUE(list.remove(&second));
    EXPECT_FALSE(list.contains(&second));
    EXPECT_EQ(list.keyCount(0xFFFFFFFFL), 0);
    EXPECT_FALSE(list.removeAt(5));
}

TEST(VstHashedArrayListTest, InsertRegistersTheKeyAndClearForgetsAll)
{
    Info a{1}, b{2};
    InfoList list;
    list.add(&a);
    EXPECT_TRUE(list.insert(0, &b));
    EXPECT_EQ(list.at(0), &b);
    EXPECT_TRUE(list.contains(&b));
    EXPECT_EQ(list.indexOf(&a).index, 1u);
    list.set(0, &a); // does nothing
    EXPECT_EQ(list.at(0), &b);
    list.clear();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_FALSE(list.contains(&a));
}

TEST(VstHashedArrayListTest, DeleteAllDeletesTheElements)
{
    InfoList list;
    list.add(new Info{1});
    list.add(new Info{1});
    list.deleteAll(); // the sanitiser build reports a leak otherwise
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.keyCount(1), 0);
}
