// The object B-tree: its shape for small inputs, order normalisation, equal elements, removal with
// rebalancing against a sorted model, iteration both ways, and release of elements by mode.
#include "foundation/base/containers/CmBTree.h"

#include "foundation/base/tests/ContainerTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using namespace Morvellan;
using namespace Morvellan::Testing;

namespace {

std::vector<TestNumber*> forwards(const CmBTree& tree)
{
	std::vector<TestNumber*> seen;
	std::unique_ptr<CmIterator> it(tree.newIterator());
	while (!it->done())
		seen.push_back(static_cast<TestNumber*>(it->next()));
	return seen;
}

std::vector<TestNumber*> backwards(const CmBTree& tree)
{
	std::vector<TestNumber*> seen;
	std::unique_ptr<CmIterator> it(tree.newIterator());
	it->last();
	while (!it->done())
		seen.push_back(static_cast<TestNumber*>(it->previous()));
	return seen;
}

std::vector<int32> valuesOf(const std::vector<TestNumber*>& numbers)
{
	std::vector<int32> values;
	for (TestNumber* n : numbers)
		values.push_back(n->value);
	return values;
}

} // namespace

TEST(CmBTreeTest, OrderThreeHoldingOneTwoThreeHasDepthTwo)
{
	CmBTree tree;
	tree.setOwnership(CmContainer::kOwned);
	EXPECT_EQ(tree.depth(), 0);
	tree.add(new TestNumber(1));
	tree.add(new TestNumber(2));
	EXPECT_EQ(tree.depth(), 1);
	tree.add(new TestNumber(3));
	EXPECT_EQ(tree.depth(), 2);
	EXPECT_EQ(tree.count(), 3);
	// The root holds 2: the iterator starts on the left leaf and climbs to it second.
	EXPECT_EQ(valuesOf(forwards(tree)), (std::vector<int32>{1, 2, 3}));
	for (int32 v = 4; v <= 7; ++v)
		tree.add(new TestNumber(v));
	EXPECT_EQ(tree.depth(), 3); // seven keys in two-key nodes need three levels
}

TEST(CmBTreeTest, OrdersBelowFourBecomeThree)
{
	const int32 requested[] = {-1, 0, 1, 2, 3, 4, 7};
	const int32 expected[] = {3, 3, 3, 3, 3, 4, 7};
	for (size_t i = 0; i < std::size(requested); ++i)
		EXPECT_EQ(CmBTree(requested[i]).getOrder(), expected[i]);
	CmBTree tree(4);
	tree.setOwnership(CmContainer::kOwned);
	for (int32 v : {1, 2, 3})
		tree.add(new TestNumber(v));
	EXPECT_EQ(tree.depth(), 1); // order 4 keeps three keys in one node
	EXPECT_EQ(CmBTree(tree).getOrder(), 4);
}

TEST(CmBTreeTest, EqualElementsAreKeptInTheOrderAdded)
{
	CmBTree tree;
	tree.setOwnership(CmContainer::kOwned);
	for (int32 tag = 0; tag < 6; ++tag)
		tree.add(new TestNumber(tag % 2 ? 5 : 3, tag));
	std::vector<int32> tags;
	for (TestNumber* n : forwards(tree))
		tags.push_back(n->tag);
	EXPECT_EQ(tags, (std::vector<int32>{0, 2, 4, 1, 3, 5}));
	TestNumber five(5);
	EXPECT_EQ(tree.occurrencesOf(&five), 3);
	EXPECT_TRUE(tree.contains(&five));
	EXPECT_EQ(static_cast<TestNumber*>(tree.find(&five))->value, 5);
	EXPECT_TRUE(tree.remove(&five));
	EXPECT_EQ(tree.occurrencesOf(&five), 2);
	EXPECT_EQ(tree.total(), 5);
	TestNumber absent(4);
	EXPECT_FALSE(tree.remove(&absent));
	EXPECT_EQ(tree.find(&absent), nullptr);
}

TEST(CmBTreeTest, RandomInsertionsAndRemovalsStayInOrderForEveryOrder)
{
	std::mt19937 random(12345);
	for (int32 order : {3, 4, 5, 6, 9})
	{
		SCOPED_TRACE(order);
		CmBTree tree(order);
		tree.setOwnership(CmContainer::kOwned);
		std::vector<int32> model;
		for (int32 i = 0; i < 300; ++i)
		{
			const auto value = static_cast<int32>(random() % 100); // plenty of equal values
			tree.add(new TestNumber(value, i));
			model.push_back(value);
		}
		std::sort(model.begin(), model.end());
		ASSERT_EQ(valuesOf(forwards(tree)), model);
		std::vector<int32> reversed(model.rbegin(), model.rend());
		ASSERT_EQ(valuesOf(backwards(tree)), reversed);

		// Remove every element in a random order, by value, by position and through the iterator.
		int32 step = 0;
		while (!model.empty())
		{
			const size_t pick = random() % model.size();
			switch (step++ % 3)
			{
			case 0:
			{
				TestNumber probe(model[pick]);
				ASSERT_TRUE(tree.remove(&probe));
				break;
			}
			case 1:
				ASSERT_TRUE(tree.removeAt(static_cast<int32>(pick)));
				break;
			default:
			{
				std::unique_ptr<CmIterator> it(tree.newIterator());
				it->skip(static_cast<int32>(pick));
				ASSERT_TRUE(tree.removeCurrent(it.get()));
				break;
			}
			}
			model.erase(model.begin() + static_cast<std::ptrdiff_t>(pick));
			ASSERT_EQ(tree.total(), static_cast<int32>(model.size()));
			if (model.size() % 17 == 0)
			{
				ASSERT_EQ(valuesOf(forwards(tree)), model);
				std::vector<int32> back(model.rbegin(), model.rend());
				ASSERT_EQ(valuesOf(backwards(tree)), back);
			}
		}
		EXPECT_EQ(tree.depth(), 0);
		std::unique_ptr<CmIterator> it(tree.newIterator());
		EXPECT_TRUE(it->done());
		EXPECT_EQ(TestNumber::alive, 0);
	}
}

TEST(CmBTreeTest, DepthStaysLogarithmic)
{
	CmBTree tree;
	tree.setOwnership(CmContainer::kOwned);
	for (int32 v = 0; v < 1023; ++v)
		tree.add(new TestNumber(v));
	// An order-3 tree of 1023 keys has at most log2(1024) levels.
	EXPECT_LE(tree.depth(), 10);
	EXPECT_GE(tree.depth(), 7);
	EXPECT_EQ(static_cast<TestNumber*>(tree.at(500))->value, 500);
}

TEST(CmBTreeTest, EmptyingReleasesElementsByModeInsteadOfDeletingThem)
{
	for (int16 mode : {int16(0), int16(1), int16(2)})
	{
		SCOPED_TRACE(mode);
		auto* held = new TestNumber(1);
		held->addRef(); // one reference to hand over, one kept by another holder
		const int32 expected = mode == 1 ? 1 : 2;
		{
			CmBTree tree;
			tree.setOwnership(mode);
			tree.add(held);
			tree.removeAll();
			EXPECT_EQ(tree.total(), 0);
			EXPECT_EQ(tree.depth(), 0);
			EXPECT_EQ(TestNumber::alive, 1); // an owned element still held elsewhere survives
			EXPECT_EQ(refs(held), expected);
			if (mode == 1)
				held->addRef();
			tree.add(held);
		}
		EXPECT_EQ(refs(held), expected); // destruction releases by the same rule
		while (held->release() > 0)
		{
		}
	}
	{
		CmBTree tree;
		tree.setOwnership(CmContainer::kOwned);
		for (int32 v : {1, 2, 3, 4})
			tree.add(new TestNumber(v));
	}
	EXPECT_EQ(TestNumber::alive, 0);
}

TEST(CmBTreeTest, SearchesGoByCompareWhileContainerOperationsKeepTheirRules)
{
	TestNumber a(1), b(2), twin(2);
	CmBTree tree;
	tree.add(&b);
	tree.add(&a);
	EXPECT_EQ(tree.find(&twin), &b);
	EXPECT_EQ(tree.occurrencesOf(&twin), 1);
	EXPECT_FALSE(tree.containsPointer(&twin));
	EXPECT_EQ(tree.indexOf(&twin), 1);
	EXPECT_FALSE(tree.removeCurrent(nullptr));
	EXPECT_FALSE(tree.removeAt(2));
	EXPECT_FALSE(tree.add(nullptr));
	tree.removeAll();
}
