// Growth, empty-element and ordering rules of the array templates.
#include "foundation/base/containers/TArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Morvellan;

namespace {

// Ordered by priority only; tag tells equal elements apart.
struct Keyed
{
    unsigned priority = 0;
    int tag = 0;
    bool operator==(const Keyed& o) const { return priority == o.priority; }
    bool operator<(const Keyed& o) const { return priority < o.priority; }
    bool operator<=(const Keyed& o) const { return priority <= o.priority; }
};

std::vector<int> tagsOf(TOrderedArray<Keyed>& array)
{
    std::vector<int> tags;
    for (int32_t i = 0; i < array.total(); ++i)
        tags.push_back(array.at(i).tag);
    return tags;
}

} // namespace

TEST(TArrayTest, GrowthFollowsTheDelta)
{
    struct Case { int32_t delta; int32_t adds; bool lastAddSucceeds; int32_t capacity; };
    const Case cases[] = {
        {10, 11, true, 20},
        {-1, 11, true, 20},  // 10, then doubled
        {-1, 21, true, 40},
        {3, 4, true, 6},
        {0, 1, false, 0},
        {-2, 1, false, 0},
    };
    for (const Case& c : cases)
    {
        TArray<int> array(0, c.delta);
        bool last = false;
        for (int i = 0; i < c.adds; ++i)
            last = array.add(i);
        EXPECT_EQ(last, c.lastAddSucceeds) << "delta " << c.delta;
        EXPECT_EQ(array.size(), c.capacity) << "delta " << c.delta;
    }
}

TEST(TArrayTest, OutOfRangeAccessAnswersTheEmptyElement)
{
    TArray<int*> pointers;
    int x = 1;
    pointers.add(&x);
    EXPECT_EQ(pointers.at(-1), nullptr);
    EXPECT_EQ(pointers.at(1), nullptr);
    EXPECT_EQ(pointers.at(0), &x);
    EXPECT_EQ(pointers.lookup(nullptr), nullptr);
    EXPECT_FALSE(pointers.insertAt(3, &x));
    EXPECT_FALSE(pointers.removeAt(1));
}

TEST(TArrayTest, RemoveAtShiftsAndVacatesWithTheEmptyElement)
{
    TArray<int> array(4, 10);
    array.getEmptyElement() = -7;
    for (int v : {1, 2, 3, 2})
        array.add(v);
    EXPECT_EQ(array.occurrences(2), 2);
    EXPECT_TRUE(array.remove(2)); // first equal one
    EXPECT_EQ(array.total(), 3);
    EXPECT_EQ(array.at(0), 1);
    EXPECT_EQ(array.at(1), 3);
    EXPECT_EQ(array.at(2), 2);
    EXPECT_TRUE(array.removeAt(2));
    EXPECT_EQ(array.total(), 2);
    EXPECT_EQ(array.at(2), -7);
    array.removeAll();
    EXPECT_TRUE(array.isEmpty());
    EXPECT_EQ(array.size(), 4); // the buffer stays
}

TEST(TArrayTest, SmartPointerElementsAreReleasedWhenOverwritten)
{
    auto shared = std::make_shared<int>(5);
    {
        TArray<std::shared_ptr<int>> array;
        array.add(shared);
        array.add(shared);
        EXPECT_EQ(shared.use_count(), 3);
        array.removeAt(0);
        EXPECT_EQ(shared.use_count(), 2);
    }
    EXPECT_EQ(shared.use_count(), 1);
}

TEST(TOrderedArrayTest, EqualElementsKeepInsertionOrder)
{
    TOrderedArray<Keyed> array;
    array.add({50, 1});
    array.add({50, 2});
    array.add({0, 3});
    array.add({100, 4});
    EXPECT_EQ(tagsOf(array), (std::vector<int>{3, 1, 2, 4}));
    EXPECT_EQ(array.indexOf({50, 0}), 1);
    EXPECT_EQ(array.indexOf({75, 0}), -1);
}

TEST(TOrderedArrayTest, BinarySearchFindsTheFirstOfALongEqualRun)
{
    TOrderedArray<Keyed> array;
    const unsigned priorities[] = {50, 10, 50, 50, 90, 50, 20, 50, 95, 99};
    for (int i = 0; i < 10; ++i)
        array.add({priorities[i], i});
    EXPECT_EQ(tagsOf(array), (std::vector<int>{1, 6, 0, 2, 3, 5, 7, 4, 8, 9}));
    EXPECT_EQ(array.indexOf({50, 0}), 2);
    EXPECT_EQ(array.indexOf({99, 0}), 9);
    EXPECT_EQ(array.indexOf({10, 0}), 0);
    EXPECT_EQ(array.indexOf({30, 0}), -1);
    array.add({50, 42}); // after the whole run
    EXPECT_EQ(array.at(7).tag, 42);
}

TEST(TArrayIteratorTest, WalksBothWaysAndStopsAtTheEnds)
{
    TArray<int> array;
    for (int v : {10, 20, 30})
        array.add(v);
    std::unique_ptr<TIterator<int>> iterator(array.newIterator());
    std::vector<int> forward;
    while (!iterator->done())
        forward.push_back(iterator->next());
    EXPECT_EQ(forward, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(iterator->next(), 0); // empty element, no move
    iterator->last();
    EXPECT_EQ(iterator->previous(), 30);
    EXPECT_EQ(iterator->current(), 20);
    EXPECT_TRUE(array.removeCurrent(*iterator));
    EXPECT_EQ(array.total(), 2);
    EXPECT_EQ(array.at(1), 30);
}
