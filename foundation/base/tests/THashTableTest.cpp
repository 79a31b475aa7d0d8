// Bucket placement, duplicates and iteration order of the hash table template.
#include "foundation/base/containers/THashTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Morvellan;

namespace {

uint32_t byValue(const int& value, uint32_t buckets)
{
    return static_cast<uint32_t>(value) % buckets;
}

// Equal by key; tag tells duplicates apart.
struct Item
{
    int key = 0;
    int tag = 0;
    bool operator==(const Item& o) const { return key == o.key; }
};

uint32_t byKey(const Item& item, uint32_t buckets)
{
    return static_cast<uint32_t>(item.key) % buckets;
}

} // namespace

TEST(THashTableTest, DuplicatesAreKeptAndFoundFirstInFirstOut)
{
    THashTable<Item> table(5, &byKey);
    table.add({7, 1});
    table.add({7, 2});
    EXPECT_EQ(table.occurrences({7, 0}), 2);
    EXPECT_EQ(table.lookup({7, 0}).tag, 1);
    EXPECT_TRUE(table.remove({7, 0}));
    EXPECT_EQ(table.lookup({7, 0}).tag, 2);
    EXPECT_EQ(table.total(), 1);
    EXPECT_FALSE(table.remove({8, 0}));
}

TEST(THashTableTest, IteratesBucketsInOrderAndNodesInInsertionOrder)
{
    THashTable<int> table(4, &byValue);
    for (int v : {6, 1, 2, 9, 5})
        table.add(v);
    std::vector<int> forward;
    std::unique_ptr<TIterator<int>> iterator(table.newIterator());
    while (!iterator->done())
        forward.push_back(iterator->next());
    // bucket 1: 1, 9, 5; bucket 2: 6, 2
    EXPECT_EQ(forward, (std::vector<int>{1, 9, 5, 6, 2}));

    std::vector<int> backward;
    iterator->last();
    while (!iterator->done())
        backward.push_back(iterator->previous());
    EXPECT_EQ(backward, (std::vector<int>{2, 6, 5, 9, 1}));

    EXPECT_EQ(table.at(3), 6);
    EXPECT_EQ(table.at(5), 0);
    EXPECT_TRUE(table.removeAt(1)); // 9, from the middle of its bucket
    EXPECT_EQ(table.at(1), 5);
    table.add(13); // appended after 5 in bucket 1
    EXPECT_EQ(table.at(2), 13);
    EXPECT_EQ(table.size(), 4);
}

TEST(THashTableTest, EmptyTableAndMissingHashFunction)
{
    THashTable<int> table(3, &byValue);
    std::unique_ptr<TIterator<int>> iterator(table.newIterator());
    EXPECT_TRUE(iterator->done());

    THashTable<int> unhashed(3);
    EXPECT_FALSE(unhashed.add(1));
    EXPECT_FALSE(unhashed.contains(1));
    EXPECT_EQ(unhashed.total(), 0);

    std::unique_ptr<TContainer<int>> fresh(table.newInstance());
    EXPECT_EQ(fresh->size(), 10);
    EXPECT_TRUE(fresh->add(4)); // same hash function
}
