// Array lists: doubling with zeroed places, ordered insert and remove, owning and borrowing kinds, iteration.
#include "audioengine/realtime/VstArrayList.h"
#include "audioengine/realtime/VstArrayListSimple.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Morvellan::Structures::Realtime;

namespace {

struct Counted
{
    explicit Counted(int& destroyed, int value = 0)
        : destroyed(destroyed)
        , value(value)
    {
    }
    ~Counted() { ++destroyed; }
    bool operator==(const Counted& other) const { return value == other.value; }
    int& destroyed;
    int value;
};

std::vector<intptr_t> contents(VstArrayListBase<intptr_t>& list)
{
    std::vector<intptr_t> out;
    for (intptr_t v : list)
        out.push_back(v);
    return out;
}

} // namespace

TEST(VstArrayListTest, TheSeventeenthAppendDoublesAndLeavesTheNewPlacesZero)
{
    VstArrayListSimple<intptr_t> list;
    EXPECT_EQ(list.capacity(), 16u);
    for (intptr_t i = 1; i <= 17; ++i)
        ASSERT_TRUE(list.add(i));
    EXPECT_EQ(list.capacity(), 32u);
    EXPECT_EQ(list.count(), 17u);
    EXPECT_EQ(list.at(16), 17);
    for (uint64_t place = 17; place < 32; ++place)
        EXPECT_EQ(list.at(place), 0) << place;
}

TEST(VstArrayListTest, InsertGrowsOnceInTheMiddleAndAsOftenAsNeededAtTheEnd)
{
    int a, b, c, d, x;
    VstArrayList<int*> list(2);
    list.add(&a);
    list.add(&b);
    ASSERT_TRUE(list.insert(1, &x)); // full: one doubling
    EXPECT_EQ(list.capacity(), 4u);
    EXPECT_EQ(list.get(0), &a);
    EXPECT_EQ(list.get(1), &x);
    EXPECT_EQ(list.get(2), &b);
    EXPECT_EQ(list.at(3), nullptr);

    ASSERT_TRUE(list.insert(3, &c));
    ASSERT_TRUE(list.insert(4, &d)); // at the end of a full list
    EXPECT_EQ(list.capacity(), 8u);
    EXPECT_EQ(list.get(4), &d);
}

TEST(VstArrayListTest, RemoveKeepsTheOrderAndZeroesTheFreedPlace)
{
    int a, b, c, absent;
    VstArrayList<int*> list;
    list.add(&a);
    list.add(&b);
    list.add(&c);
    list.add(&b);
    EXPECT_FALSE(list.remove(&absent));
    EXPECT_EQ(list.count(), 4u);

    EXPECT_TRUE(list.remove(&b)); // the first of two
    EXPECT_EQ(list.get(0), &a);
    EXPECT_EQ(list.get(1), &c);
    EXPECT_EQ(list.get(2), &b);
    EXPECT_EQ(list.at(3), nullptr);

    EXPECT_TRUE(list.remove(&b)); // the last element
    EXPECT_EQ(list.at(2), nullptr);
    EXPECT_EQ(list.size(), 2);
}

TEST(VstArrayListTest, IndexOfAnswersTheFirstPlaceOrNotFoundAtZero)
{
    VstArrayListSimple<intptr_t> list;
    EXPECT_FALSE(list.contains(0)); // zero places beyond the count are not elements
    list.add(5);
    list.add(7);
    list.add(5);
    const VstListIndex first = list.indexOf(5);
    EXPECT_TRUE(first.found);
    EXPECT_EQ(first.index, 0u);
    EXPECT_EQ(list.indexOf(7).index, 1u);
    const VstListIndex none = list.indexOf(9);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.index, 0u);
}

TEST(VstArrayListTest, ClearKeepsTheStorageZeroedAndPopTakesTheLast)
{
    VstArrayListSimple<intptr_t> list(4);
    for (intptr_t i = 1; i <= 6; ++i)
        list.add(i);
    EXPECT_EQ(list.pop(), 6);
    EXPECT_EQ(list.at(5), 0);
    EXPECT_EQ(contents(list), (std::vector<intptr_t>{1, 2, 3, 4, 5}));

    list.clear();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.capacity(), 8u);
    for (uint64_t place = 0; place < 8; ++place)
        EXPECT_EQ(list.at(place), 0);
    EXPECT_EQ(list.getItem(3), 0);
    EXPECT_TRUE(contents(list).empty());
}

TEST(VstArrayListTest, ReserveDoublesUpFrontSoAppendsDoNotReallocate)
{
    VstArrayListSimple<intptr_t> list;
    ASSERT_TRUE(list.reserve(100));
    EXPECT_EQ(list.capacity(), 128u);
    const intptr_t* before = &list.at(0);
    for (intptr_t i = 0; i < 100; ++i)
        list.add(i);
    EXPECT_EQ(&list.at(0), before);
    EXPECT_EQ(list.at(127), 0);

    VstArrayListSimple<intptr_t> empty(0); // a list built without places still grows
    EXPECT_TRUE(empty.add(3));
    EXPECT_EQ(empty.get(0), 3);
}

TEST(VstArrayListTest, SimpleListsRefuseInsertAndRemoveAndOwnNothing)
{
    int destroyed = 0;
    Counted one(destroyed);
    VstArrayListSimple<Counted*> list;
    list.add(&one);
    EXPECT_FALSE(list.insert(0, &one));
    EXPECT_FALSE(list.remove(&one));
    list.deleteAll();
    EXPECT_EQ(list.count(), 1u);
    EXPECT_EQ(destroyed, 0);
}

TEST(VstArrayListTest, DeleteAllDeletesTheElementsAndClonesShareThem)
{
    int destroyed = 0;
    VstArrayList<Counted*> list(4);
    list.add(new Counted(destroyed, 1));
    list.add(nullptr);
    list.add(new Counted(destroyed, 2));

    VstArrayList<Counted*>* copy = list.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->capacity(), 4u);
    EXPECT_EQ(copy->get(2), list.get(2));
    copy->remove(nullptr);
    EXPECT_FALSE(copy->equals(list));

    VstArrayList<Counted*> other(4);
    int otherDestroyed = 0;
    other.add(new Counted(otherDestroyed, 1));
    other.add(new Counted(otherDestroyed, 2));
    EXPECT_TRUE(copy->equals(other));
    delete copy; // the elements stay with the first list
    EXPECT_EQ(destroyed, 0);

    list.deleteAll();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.at(0), nullptr);
    other.deleteAll();
}

TEST(VstArrayListTest, TheEndIsTakenWhenAsked)
{
    VstArrayListSimple<intptr_t> list;
    list.add(1);
    list.add(2);
    IVstList<intptr_t>& through = list;
    auto end = list.end();
    list.add(3);
    int seen = 0;
    for (auto it = list.begin(); it != end; ++it)
        seen += static_cast<int>(*it);
    EXPECT_EQ(seen, 3); // the third append came after the end was taken
    EXPECT_EQ(through.count(), 3u);
}
