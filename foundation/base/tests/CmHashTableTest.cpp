// The hash table: bucket and element counts, growth, bucket order of iteration, removal by equality
// and by identity, positions bounded by the elements, and the binary form read back whole.
#include "foundation/base/containers/CmHashTable.h"
#include "foundation/base/tests/ContainerTestObjects.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Morvellan;
using namespace Morvellan::Testing;

namespace {

// The bucket is the number itself: equal numbers share a bucket.
uint32 byValue(const CmObject* element, uint32 buckets)
{
	return static_cast<uint32>(static_cast<const TestNumber*>(element)->value) % buckets;
}

std::vector<int32> tagsOf(const CmContainer& table)
{
	std::vector<int32> tags;
	std::unique_ptr<CmIterator> it(table.newIterator());
	while (!it->done())
		tags.push_back(static_cast<TestNumber*>(it->next())->tag);
	return tags;
}

} // namespace

TEST(CmHashTableTest, CountsBucketsAndElementsSeparately)
{
	CmHashTable table;
	EXPECT_EQ(table.count(), 10);
	EXPECT_EQ(table.total(), 0);
	EXPECT_TRUE(table.isEmpty());
	EXPECT_FALSE(table.add(nullptr));
	TestNumber a(1), b(2), c(3);
	table.setHashFunction(byValue);
	table.add(&a);
	table.add(&b);
	table.add(&c);
	EXPECT_EQ(table.total(), 3);
	EXPECT_EQ(table.count(), 10);
	EXPECT_STREQ(table.className(), "CmHashTable");
	EXPECT_TRUE(table.isTypeOf("CmContainer", true));
	table.removeAll();
	EXPECT_EQ(table.total(), 0);
	EXPECT_EQ(table.count(), 10);
}

TEST(CmHashTableTest, GrowsTenfoldOnlyWhenAskedAtTheTwentyFirstAdd)
{
	std::vector<std::unique_ptr<TestNumber>> numbers;
	for (int32 i = 0; i < 30; ++i)
		numbers.push_back(std::make_unique<TestNumber>(i, i));
	CmHashTable fixed, growing;
	growing.autoGrow = true;
	for (CmHashTable* table : {&fixed, &growing})
		table->setHashFunction(byValue);
	for (int32 i = 0; i < 20; ++i)
	{
		fixed.add(numbers[i].get());
		growing.add(numbers[i].get());
	}
	EXPECT_EQ(growing.count(), 10);
	growing.add(numbers[20].get());
	EXPECT_EQ(growing.count(), 100);
	EXPECT_EQ(growing.total(), 21);
	for (int32 i = 20; i < 30; ++i)
		fixed.add(numbers[i].get());
	EXPECT_EQ(fixed.count(), 10);
	EXPECT_EQ(fixed.total(), 30);
	for (int32 i = 0; i < 21; ++i)
		EXPECT_TRUE(growing.containsPointer(numbers[i].get()));
	// Resizing keeps the elements in the visiting order within each new bucket.
	growing.resize(0);
	EXPECT_EQ(growing.count(), 1);
	EXPECT_EQ(tagsOf(growing).size(), 21u);
	EXPECT_EQ(growing.total(), 21);
}

TEST(CmHashTableTest, IteratesByBucketThenByAddingOrder)
{
	CmHashTable table;
	table.setHashFunction(byValue);
	TestNumber first(7, 1), second(2, 2), third(17, 3);
	table.add(&first);
	table.add(&second);
	table.add(&third);
	EXPECT_EQ(tagsOf(table), (std::vector<int32>{2, 1, 3}));
	std::unique_ptr<CmIterator> it(table.newIterator());
	it->last();
	std::vector<int32> backwards;
	while (!it->done())
		backwards.push_back(static_cast<TestNumber*>(it->previous())->tag);
	EXPECT_EQ(backwards, (std::vector<int32>{3, 1, 2}));
	EXPECT_EQ(static_cast<TestNumber*>(table.at(0))->tag, 2);
	EXPECT_EQ(static_cast<TestNumber*>(table.at(2))->tag, 3);
	EXPECT_EQ(table.at(3), nullptr);

	CmHashTable empty;
	std::unique_ptr<CmIterator> none(empty.newIterator());
	none->first();
	EXPECT_TRUE(none->done());
}

TEST(CmHashTableTest, RemovesTheStoredEqualElementAndTellsIdentityApart)
{
	CmHashTable table;
	table.setHashFunction(byValue);
	TestNumber stored(5, 1), twin(5, 2), other(6, 3);
	table.add(&stored);
	table.add(&stored);
	EXPECT_EQ(table.total(), 2);
	EXPECT_EQ(table.occurrencesOf(&twin), 2);
	EXPECT_EQ(table.find(&twin), &stored);
	EXPECT_FALSE(table.containsPointer(&twin));
	EXPECT_TRUE(table.containsPointer(&stored));
	EXPECT_TRUE(table.remove(&twin));
	EXPECT_EQ(table.total(), 1);
	EXPECT_FALSE(table.remove(&other));
	EXPECT_FALSE(table.remove(nullptr));
	EXPECT_EQ(table.find(nullptr), nullptr);
	EXPECT_EQ(table.occurrencesOf(nullptr), 0);

	table.add(&other);
	std::unique_ptr<CmIterator> it(table.newIterator());
	EXPECT_TRUE(table.removeCurrent(it.get()));
	EXPECT_EQ(table.total(), 1);
	EXPECT_TRUE(table.removeAt(0));
	EXPECT_EQ(table.total(), 0);
	EXPECT_FALSE(table.removeAt(0));
}

TEST(CmHashTableTest, PositionsReachEveryElementBeyondTheBucketCount)
{
	// Positions are bounded by the number of elements, not the number of buckets.
	CmHashTable table;
	table.setHashFunction(byValue);
	std::vector<std::unique_ptr<TestNumber>> numbers;
	for (int32 i = 0; i < 15; ++i)
	{
		numbers.push_back(std::make_unique<TestNumber>(i, i));
		table.add(numbers.back().get());
	}
	ASSERT_NE(table.at(12), nullptr);
	EXPECT_EQ(table.at(12), table.at(12));
	EXPECT_EQ(tagsOf(table)[12], static_cast<TestNumber*>(table.at(12))->tag);
	EXPECT_EQ(table.at(15), nullptr);
	EXPECT_TRUE(table.removeAt(14));
	EXPECT_EQ(table.total(), 14);
}

TEST(CmHashTableTest, ModesGovernReferencesAndCopiesCloneInOwnedMode)
{
	auto* shared = new TestNumber(3, 1);
	{
		CmHashTable table;
		table.setOwnership(CmContainer::kShared);
		table.add(shared);
		EXPECT_EQ(refs(shared), 2);
		CmHashTable copy(table);
		EXPECT_EQ(copy.getOwnership(), CmContainer::kShared);
		EXPECT_EQ(refs(shared), 3);
	}
	EXPECT_EQ(refs(shared), 1);
	shared->release();

	CmHashTable owned(3);
	owned.setOwnership(CmContainer::kOwned);
	owned.add(new TestNumber(4, 1));
	CmHashTable clone(owned);
	EXPECT_EQ(clone.count(), 3);
	EXPECT_NE(clone.at(0), owned.at(0));
	EXPECT_TRUE(clone.at(0)->isEqual(owned.at(0)));
	CmHashTable assigned;
	assigned = owned;
	EXPECT_EQ(assigned.count(), 3);
	EXPECT_EQ(assigned.total(), 1);
	owned.removeAll();
	clone.removeAll();
	assigned.removeAll();
	EXPECT_EQ(TestNumber::alive, 0);
}

TEST(CmHashTableTest, TableWithoutBucketsTakesOneOnFirstAdd)
{
	CmHashTable table(0);
	EXPECT_EQ(table.count(), 0);
	TestNumber a(1);
	EXPECT_FALSE(table.contains(&a));
	EXPECT_FALSE(table.containsPointer(&a));
	EXPECT_TRUE(table.add(&a));
	EXPECT_EQ(table.count(), 1);
	EXPECT_TRUE(table.containsPointer(&a));
}

TEST(CmHashTableTest, BinaryFormIsReadWholeSoWhatFollowsStaysInStep)
{
	CmHashTable table(4);
	table.setOwnership(CmContainer::kOwned);
	for (int32 v : {1, 2, 3})
		table.add(new TestNumber(v, v));
	TestNumber after(99, 7);
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(writer.writeObject(&table));
		ASSERT_TRUE(writer.writeObject(&after));
	}
	stream.rewind();
	{
		FNewArchive reader(&stream, FArchive::kModeRead);
		CmObject* read = reader.readObject("CmHashTable");
		ASSERT_NE(read, nullptr);
		auto* back = static_cast<CmHashTable*>(read);
		EXPECT_EQ(back->getOwnership(), CmContainer::kOwned);
		EXPECT_EQ(back->total(), 3);
		for (int32 v : {1, 2, 3})
		{
			TestNumber probe(v);
			std::unique_ptr<CmIterator> it(back->newIterator());
			EXPECT_NE(it->findNext(&probe), nullptr) << v;
		}
		CmObject* next = reader.readObject("TestNumber");
		ASSERT_NE(next, nullptr);
		EXPECT_EQ(static_cast<TestNumber*>(next)->value, 99);
		EXPECT_EQ(reader.checkError(), 0);
		next->release();
		back->release();
	}
	table.removeAll();
	// The archive's table of read objects has let go of them with the reader.
	EXPECT_EQ(TestNumber::alive, 1);
}
