// The object array: growth steps and capacities, positional edits, sorted insertion and merging,
// capacity changes by ownership, and the index iterator.
#include "foundation/base/containers/CmArray.h"

#include "foundation/base/containers/CmLinkedList.h"
#include "foundation/base/tests/ContainerTestObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Morvellan;
using namespace Morvellan::Testing;

namespace {

std::vector<int32> values(const CmArray& array)
{
	std::vector<int32> seen;
	for (int32 i = 0; i < array.total(); ++i)
		seen.push_back(static_cast<TestNumber*>(array.at(i))->value);
	return seen;
}

std::vector<int32> tags(const CmArray& array)
{
	std::vector<int32> seen;
	for (int32 i = 0; i < array.total(); ++i)
		seen.push_back(static_cast<TestNumber*>(array.at(i))->tag);
	return seen;
}

// An owning array of numbers with the given values; tags count up from 0.
void fill(CmArray& array, std::initializer_list<int32> numbers)
{
	int32 tag = 0;
	for (int32 v : numbers)
		array.add(new TestNumber(v, tag++));
}

} // namespace

TEST(CmArrayTest, DefaultArrayDoublesFromTenSlots)
{
	CmArray array;
	array.setOwnership(CmContainer::kOwned);
	EXPECT_EQ(array.count(), 0);
	std::vector<int32> capacities;
	for (int32 i = 1; i <= 21; ++i)
	{
		array.add(new TestNumber(i));
		if (i == 1 || i == 10 || i == 11 || i == 20 || i == 21)
			capacities.push_back(array.count());
	}
	EXPECT_EQ(capacities, (std::vector<int32>{10, 10, 20, 20, 40}));
	EXPECT_EQ(array.total(), 21);

	CmArray stepped(0, 3);
	stepped.setOwnership(CmContainer::kOwned);
	stepped.add(new TestNumber(1));
	EXPECT_EQ(stepped.count(), 3);
	fill(stepped, {2, 3, 4});
	EXPECT_EQ(stepped.count(), 6);
}

TEST(CmArrayTest, FixedSizeArrayRefusesWhenFull)
{
	CmArray array(3, 0);
	TestNumber a(1), b(2), c(3), d(4);
	EXPECT_TRUE(array.add(&a));
	EXPECT_TRUE(array.add(&b));
	EXPECT_TRUE(array.insertAt(0, &c));
	EXPECT_FALSE(array.add(&d));
	EXPECT_FALSE(array.insertAt(1, &d));
	EXPECT_EQ(array.count(), 3);
	EXPECT_EQ(values(array), (std::vector<int32>{3, 1, 2}));
	array.removeAll();
}

TEST(CmArrayTest, PositionalEditsCheckTheirIndices)
{
	CmArray array;
	array.setOwnership(CmContainer::kOwned);
	fill(array, {1, 2, 3});
	auto* nine = new TestNumber(9);
	EXPECT_FALSE(array.insertAt(4, nine));
	EXPECT_FALSE(array.insertAt(-1, nine));
	EXPECT_TRUE(array.insertAt(3, nine)); // at the count: appends
	EXPECT_EQ(values(array), (std::vector<int32>{1, 2, 3, 9}));

	TestNumber two(2);
	EXPECT_TRUE(array.insertBefore(&two, new TestNumber(5)));
	EXPECT_EQ(values(array), (std::vector<int32>{1, 5, 2, 3, 9}));
	TestNumber absent(42);
	EXPECT_FALSE(array.insertBefore(&absent, &absent));

	EXPECT_TRUE(array.swap(0, 4));
	EXPECT_FALSE(array.swap(0, 5));
	EXPECT_EQ(values(array), (std::vector<int32>{9, 5, 2, 3, 1}));
	EXPECT_TRUE(array.removeAt(1));
	EXPECT_FALSE(array.removeAt(4));
	EXPECT_EQ(values(array), (std::vector<int32>{9, 2, 3, 1}));
	EXPECT_EQ(array.indexOf(&two), 1);
	EXPECT_EQ(array.indexOfPointer(&two), -1);
	EXPECT_EQ(array.occurrencesOf(&two), 1);
}

TEST(CmArrayTest, ReplaceAtReleasesTheOldElementAndRetainsTheNewOneByMode)
{
	CmArray array;
	array.setOwnership(CmContainer::kShared);
	auto* first = new TestNumber(1);
	auto* second = new TestNumber(2);
	array.add(first);
	EXPECT_FALSE(array.replaceAt(1, second));
	EXPECT_FALSE(array.replaceAt(0, nullptr));
	EXPECT_TRUE(array.replaceAt(0, second));
	EXPECT_EQ(refs(first), 1);
	EXPECT_EQ(refs(second), 2);
	first->release();
	array.removeAll();
	EXPECT_EQ(refs(second), 1);
	second->release();
}

TEST(CmArrayTest, CapacityChangesKeepOrReleaseElementsByMode)
{
	CmArray array;
	array.setOwnership(CmContainer::kOwned);
	fill(array, {1, 2, 3});
	array.removeAll();
	EXPECT_EQ(array.count(), 10);
	EXPECT_EQ(TestNumber::alive, 0);

	fill(array, {1, 2, 3});
	array.setCapacity(1);
	EXPECT_EQ(array.count(), 1);
	EXPECT_EQ(array.total(), 1);
	EXPECT_EQ(TestNumber::alive, 1); // the two behind index 0 were released
	EXPECT_FALSE(array.add(nullptr));
	array.add(new TestNumber(4));
	EXPECT_EQ(array.count(), 2);
	EXPECT_EQ(values(array), (std::vector<int32>{1, 4}));
	array.setCapacity(0);
	EXPECT_EQ(array.count(), 0);
	EXPECT_EQ(TestNumber::alive, 0);
}

TEST(CmArrayTest, AddSortedPlacesEqualElementsAfterExceptAtTheFront)
{
	struct Case
	{
		std::initializer_list<int32> start;
		int32 added;
		std::vector<int32> expectedTags; // the added element carries tag 99
	};
	const Case cases[] = {
	    {{1, 5, 9}, 5, {0, 1, 99, 2}},
	    {{1, 5}, 1, {99, 0, 1}},
	    {{1, 5, 9}, 9, {0, 1, 2, 99}},
	    {{1, 5, 9}, 0, {99, 0, 1, 2}},
	    {{1, 3, 5, 7, 9}, 6, {0, 1, 2, 99, 3, 4}},
	    {{}, 4, {99}},
	};
	for (const Case& c : cases)
	{
		CmArray array;
		array.setOwnership(CmContainer::kOwned);
		fill(array, c.start);
		EXPECT_TRUE(array.addSorted(new TestNumber(c.added, 99)));
		EXPECT_EQ(tags(array), c.expectedTags) << "adding " << c.added;
	}
	CmArray array;
	EXPECT_FALSE(array.addSorted(nullptr));
}

TEST(CmArrayTest, MergeSortedInsertsEveryElementAtItsSortedPositionByMode)
{
	struct Case
	{
		std::initializer_list<int32> target;
		std::initializer_list<int32> incoming;
		std::vector<int32> expected;
	};
	const Case cases[] = {
	    {{1, 2}, {3, 4}, {1, 2, 3, 4}},             // appended
	    {{5, 6}, {1, 5}, {1, 5, 5, 6}},             // placed in front
	    {{1, 5, 9}, {0, 5, 5, 7, 10}, {0, 1, 5, 5, 5, 7, 9, 10}},
	    {{2, 4, 6, 8}, {3, 7}, {2, 3, 4, 6, 7, 8}},
	    {{}, {2, 1}, {2, 1}},                      // an empty target takes the order as it comes
	    {{1, 2}, {}, {1, 2}},
	};
	for (const Case& c : cases)
	{
		CmArray target;
		target.setOwnership(CmContainer::kShared);
		CmLinkedList source;
		source.setOwnership(CmContainer::kOwned);
		for (int32 v : c.target)
		{
			auto* n = new TestNumber(v);
			target.add(n);
			n->release();
		}
		for (int32 v : c.incoming)
			source.add(new TestNumber(v, 1));
		EXPECT_TRUE(target.mergeSorted(&source));
		EXPECT_EQ(values(target), c.expected);
		EXPECT_GE(target.count(), target.total());
		for (int32 i = 0; i < target.total(); ++i)
		{
			auto* n = static_cast<TestNumber*>(target.at(i));
			EXPECT_EQ(refs(n), n->tag == 1 ? 2 : 1); // merged elements gained the shared hold
		}
	}
	EXPECT_EQ(TestNumber::alive, 0);

	// Equal incoming elements land behind the equal ones already held, in their own order.
	CmArray target;
	target.setOwnership(CmContainer::kOwned);
	fill(target, {1, 5, 9});
	CmArray source;
	source.setOwnership(CmContainer::kOwned);
	source.add(new TestNumber(5, 10));
	source.add(new TestNumber(5, 11));
	target.mergeSorted(&source);
	source.setOwnership(CmContainer::kNotOwned);
	EXPECT_EQ(tags(target), (std::vector<int32>{0, 1, 10, 11, 2}));
}

TEST(CmArrayTest, SortOrdersByCompare)
{
	CmArray array;
	array.setOwnership(CmContainer::kOwned);
	fill(array, {5, 3, 9, 1, 3, 7, 2, 8, 6, 4, 0, 11, 10});
	array.sort();
	EXPECT_EQ(values(array), (std::vector<int32>{0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(CmArrayTest, FindAsksEachElementUnlikeTheContainerBase)
{
	CmArray array;
	TestNumber one(1);
	Anything wildcard;
	array.add(&one);
	EXPECT_EQ(array.find(&wildcard), nullptr);
	EXPECT_FALSE(array.contains(&wildcard));
	EXPECT_EQ(static_cast<CmContainer&>(array).indexOf(&wildcard), 0);
	EXPECT_EQ(array.indexOf(&wildcard), -1);
	TestNumber twin(1);
	EXPECT_EQ(array.find(&twin), &one);
	EXPECT_FALSE(array.remove(&twin)); // removal goes by address
	EXPECT_TRUE(array.containsPointer(&one));
	array.removeAll();
}

TEST(CmArrayTest, IteratorWalksBothWaysAndSkipsByIndex)
{
	CmArray array;
	array.setOwnership(CmContainer::kOwned);
	fill(array, {1, 2, 3, 4});
	std::unique_ptr<CmIterator> it(array.newIterator());
	it->last();
	std::vector<int32> backwards;
	while (!it->done())
		backwards.push_back(static_cast<TestNumber*>(it->previous())->value);
	EXPECT_EQ(backwards, (std::vector<int32>{4, 3, 2, 1}));
	EXPECT_EQ(it->current(), nullptr);
	EXPECT_EQ(it->previous(), nullptr);

	it->first();
	EXPECT_EQ(static_cast<TestNumber*>(it->skip(2))->value, 3);
	EXPECT_EQ(array.indexOfCurrent(it.get()), 2);
	EXPECT_EQ(static_cast<TestNumber*>(it->skipBack(1))->value, 2);
	EXPECT_EQ(it->skip(5), nullptr);

	it->first();
	it->next();
	EXPECT_TRUE(array.removeCurrent(it.get()));
	EXPECT_EQ(values(array), (std::vector<int32>{1, 3, 4}));
	it->seek(array.at(2));
	EXPECT_EQ(static_cast<TestNumber*>(it->current())->value, 4);
}

TEST(CmArrayTest, CopiesCloneOwnedElementsAndKeepStepAndCapacity)
{
	CmArray array(4, 7);
	array.setOwnership(CmContainer::kOwned);
	fill(array, {1, 2});
	std::unique_ptr<CmArray> copy(array.clone());
	EXPECT_EQ(copy->getGrowthStep(), 7);
	EXPECT_EQ(copy->count(), 4);
	EXPECT_EQ(copy->getOwnership(), CmContainer::kOwned);
	EXPECT_EQ(values(*copy), (std::vector<int32>{1, 2}));
	EXPECT_NE(copy->at(0), array.at(0));

	CmLinkedList list;
	list.add(array.at(0));
	CmArray fromList(list);
	EXPECT_EQ(fromList.getGrowthStep(), 10);
	EXPECT_EQ(fromList.count(), 1);
	EXPECT_EQ(fromList.at(0), array.at(0));

	CmArray assigned;
	assigned = array;
	EXPECT_EQ(assigned.getGrowthStep(), 7);
	EXPECT_EQ(values(assigned), (std::vector<int32>{1, 2}));
	auto& sameArray = assigned;
	assigned = sameArray;
	EXPECT_EQ(assigned.total(), 2);
	EXPECT_EQ(TestNumber::alive, 6);
}
