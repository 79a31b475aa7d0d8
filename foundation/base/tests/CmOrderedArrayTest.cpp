// The sorted object array: growth, stable insertion of equal elements, binary-search lookups that go
// by compare alone, removals by equality and address, and capacity cuts by ownership.
#include "foundation/base/containers/CmOrderedArray.h"

#include "foundation/base/containers/CmLinkedList.h"
#include "foundation/base/tests/ContainerTestObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Morvellan;
using namespace Morvellan::Testing;

namespace {

std::vector<int32> values(const CmOrderedArray& array)
{
	std::vector<int32> seen;
	for (int32 i = 0; i < array.total(); ++i)
		seen.push_back(static_cast<TestNumber*>(array.at(i))->value);
	return seen;
}

std::vector<int32> tags(const CmOrderedArray& array)
{
	std::vector<int32> seen;
	for (int32 i = 0; i < array.total(); ++i)
		seen.push_back(static_cast<TestNumber*>(array.at(i))->tag);
	return seen;
}

// Compares by value like a TestNumber but takes only the very same object for equal.
class Distinct : public TestNumber
{
public:
	using TestNumber::TestNumber;
	bool isEqual(CmObject* other) const override { return other == this; }
};

} // namespace

TEST(CmOrderedArrayTest, KeepsAscendingOrderAndGrowsFromTenSlots)
{
	CmOrderedArray array;
	array.setOwnership(CmContainer::kOwned);
	EXPECT_EQ(array.count(), 0);
	const int32 order[] = {50, 10, 90, 30, 70, 20, 80, 40, 60, 0, 100, 55};
	std::vector<int32> capacities;
	for (int32 v : order)
	{
		EXPECT_TRUE(array.add(new TestNumber(v)));
		capacities.push_back(array.count());
	}
	EXPECT_EQ(capacities.front(), 10);
	EXPECT_EQ(capacities[9], 10);
	EXPECT_EQ(capacities[10], 20);
	EXPECT_EQ(array.total(), 12);
	EXPECT_EQ(values(array), (std::vector<int32>{0, 10, 20, 30, 40, 50, 55, 60, 70, 80, 90, 100}));
}

TEST(CmOrderedArrayTest, FixedSizeArrayRefusesTheThirdElement)
{
	CmOrderedArray array(2, 0);
	TestNumber a(1), b(2), c(3);
	EXPECT_TRUE(array.add(&b));
	EXPECT_TRUE(array.add(&a));
	EXPECT_FALSE(array.add(&c));
	EXPECT_EQ(values(array), (std::vector<int32>{1, 2}));
	EXPECT_FALSE(array.add(nullptr));
	array.removeAll();
}

TEST(CmOrderedArrayTest, NegativeGrowthStepsBelowMinusOneCannotShrinkTheBlock)
{
	CmOrderedArray array(2, -5);
	TestNumber a(1), b(2), c(3);
	array.add(&a);
	array.add(&b);
	EXPECT_FALSE(array.add(&c));
	EXPECT_EQ(array.count(), 2);
	EXPECT_EQ(values(array), (std::vector<int32>{1, 2}));
	array.removeAll();
}

TEST(CmOrderedArrayTest, EqualElementsKeepTheOrderTheyWereAddedIn)
{
	CmOrderedArray array;
	array.setOwnership(CmContainer::kOwned);
	array.add(new TestNumber(5, 1));
	array.add(new TestNumber(7, 2));
	array.add(new TestNumber(5, 3));
	array.add(new TestNumber(3, 4));
	array.add(new TestNumber(5, 5));
	array.add(new TestNumber(1, 6)); // below all: index 0
	array.add(new TestNumber(6, 7));
	EXPECT_EQ(tags(array), (std::vector<int32>{6, 4, 1, 3, 5, 7, 2}));

	// The start index is the first of the run of equal elements; remove takes the first equal one.
	TestNumber five(5);
	EXPECT_EQ(array.indexOf(&five), 2);
	EXPECT_EQ(static_cast<TestNumber*>(array.find(&five))->tag, 1);
	EXPECT_EQ(array.occurrencesOf(&five), 3);
	EXPECT_TRUE(array.remove(&five));
	EXPECT_EQ(tags(array), (std::vector<int32>{6, 4, 3, 5, 7, 2}));
	TestNumber absent(4);
	EXPECT_EQ(array.indexOf(&absent), -1);
	EXPECT_FALSE(array.remove(&absent));
}

TEST(CmOrderedArrayTest, LookupsAboveTwoElementsGoByCompareWhileRemovalNeedsEquality)
{
	CmOrderedArray array;
	array.setOwnership(CmContainer::kOwned);
	auto* stored = new Distinct(20);
	array.add(new Distinct(10));
	array.add(stored);
	// Two elements: lookups still ask isEqual.
	Distinct probe(20);
	EXPECT_EQ(array.indexOf(&probe), -1);
	array.add(new Distinct(30));
	EXPECT_EQ(array.indexOf(&probe), 1);
	EXPECT_TRUE(array.contains(&probe));
	EXPECT_EQ(array.find(&probe), stored);
	EXPECT_FALSE(array.remove(&probe));
	EXPECT_FALSE(array.removePointer(&probe));
	EXPECT_TRUE(array.removePointer(stored));
	EXPECT_EQ(values(array), (std::vector<int32>{10, 30}));
}

TEST(CmOrderedArrayTest, SetCapacityReleasesTheElementsCutOff)
{
	CmOrderedArray array;
	array.setOwnership(CmContainer::kOwned);
	for (int32 v : {3, 1, 2})
		array.add(new TestNumber(v));
	array.setCapacity(1);
	EXPECT_EQ(array.count(), 1);
	EXPECT_EQ(values(array), (std::vector<int32>{1}));
	EXPECT_EQ(TestNumber::alive, 1);
	array.removeAll();
	EXPECT_EQ(array.count(), 1);
	array.add(new TestNumber(4));
	array.setCapacity(0);
	EXPECT_EQ(array.count(), 0);
	EXPECT_EQ(TestNumber::alive, 0);
}

TEST(CmOrderedArrayTest, IteratorStepsByIndexAndRemovesItsCurrentElement)
{
	CmOrderedArray array;
	array.setOwnership(CmContainer::kOwned);
	for (int32 v : {3, 1, 2})
		array.add(new TestNumber(v));
	std::unique_ptr<CmIterator> it(array.newIterator());
	EXPECT_EQ(static_cast<TestNumber*>(it->previous())->value, 1);
	EXPECT_TRUE(it->done());
	EXPECT_FALSE(array.removeCurrent(it.get()));
	it->last();
	EXPECT_EQ(static_cast<TestNumber*>(it->current())->value, 3);
	it->previous();
	EXPECT_EQ(array.indexOf(it.get()), 1);
	EXPECT_TRUE(array.removeCurrent(it.get()));
	EXPECT_EQ(values(array), (std::vector<int32>{1, 3}));
}

TEST(CmOrderedArrayTest, SortRestoresOrderAndCopiesKeepIt)
{
	CmOrderedArray array;
	array.setOwnership(CmContainer::kOwned);
	for (int32 v : {1, 2, 3, 4})
		array.add(new TestNumber(v));
	static_cast<TestNumber*>(array.at(0))->value = 9; // a sort key changed in place
	array.sort();
	EXPECT_EQ(values(array), (std::vector<int32>{2, 3, 4, 9}));

	std::unique_ptr<CmOrderedArray> copy(array.clone());
	EXPECT_EQ(copy->getGrowthStep(), -1);
	EXPECT_EQ(copy->count(), array.count());
	EXPECT_EQ(values(*copy), (std::vector<int32>{2, 3, 4, 9}));
	EXPECT_NE(copy->at(0), array.at(0));

	CmLinkedList unsorted;
	TestNumber b(8), a(5);
	unsorted.add(&b);
	unsorted.add(&a);
	CmOrderedArray fromList(unsorted);
	EXPECT_EQ(fromList.getGrowthStep(), 10);
	EXPECT_EQ(fromList.count(), 2);
	EXPECT_EQ(values(fromList), (std::vector<int32>{5, 8}));
}
