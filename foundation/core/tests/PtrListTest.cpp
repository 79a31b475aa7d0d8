// The pointer array: growth rule, edits and equality.
#include "foundation/core/PtrList.h"

#include <gtest/gtest.h>

#include <vector>

namespace Morvellan::Structures {
namespace {

int items[8];

std::vector<int*> contents(const PtrList<int>& list)
{
	return std::vector<int*>(list.begin(), list.end());
}

TEST(PtrListTest, GrowthStartsAtFourPointersThenDoubles)
{
	PtrList<int> list;
	list.append(&items[0]);
	EXPECT_EQ(list.capacity(), 4u);
	for (int i = 1; i < 5; ++i)
		list.append(&items[i]);
	EXPECT_EQ(list.capacity(), 8u);

	PtrList<int> sized;
	sized.resize(10);
	EXPECT_EQ(sized.capacity(), 10u);
	EXPECT_EQ(contents(sized), std::vector<int*>(10, nullptr));

	PtrList<int> reserved;
	reserved.append(&items[0]);
	reserved.reserve(5);
	EXPECT_EQ(reserved.capacity(), 5u); // exactly, never doubled
	reserved.reserve(2);
	EXPECT_EQ(reserved.capacity(), 5u);
}

TEST(PtrListTest, ClearKeepsTheBufferButIteratesEmpty)
{
	PtrList<int> list;
	list.append(&items[0]);
	list.clear();
	EXPECT_EQ(list.begin(), nullptr);
	EXPECT_EQ(list.end(), nullptr);
	EXPECT_EQ(list.capacity(), 4u);
	list.append(&items[1]);
	EXPECT_EQ(list.capacity(), 4u);
	list.reset();
	EXPECT_EQ(list.capacity(), 0u);
}

TEST(PtrListTest, EditsKeepTheOrder)
{
	PtrList<int> list;
	for (int i = 0; i < 3; ++i)
		list.append(&items[i]);
	list.insertAt(0, &items[5]);
	EXPECT_EQ(contents(list), (std::vector<int*>{&items[5], &items[0], &items[1], &items[2]}));
	list.append(&items[0]);
	EXPECT_TRUE(list.remove(&items[0]));
	EXPECT_EQ(contents(list), (std::vector<int*>{&items[5], &items[1], &items[2], &items[0]}));
	EXPECT_FALSE(list.remove(&items[7]));
	int** next = list.erase(list.begin() + 1);
	EXPECT_EQ(*next, &items[2]);
	list.insert(list.end(), &items[6]);
	list.eraseRange(list.begin(), list.begin() + 2);
	EXPECT_EQ(contents(list), (std::vector<int*>{&items[0], &items[6]}));
	list.reverse();
	EXPECT_EQ(contents(list), (std::vector<int*>{&items[6], &items[0]}));
	list.popBack();
	EXPECT_EQ(list.size(), 1u);
}

TEST(PtrListTest, CopiesMovesAndEquality)
{
	PtrList<int> a;
	a.append(&items[0]);
	a.append(&items[1]);
	PtrList<int> b(a);
	EXPECT_TRUE(a == b);
	PtrList<int> reversed(a);
	reversed.reverse();
	EXPECT_FALSE(a == reversed);
	PtrList<int> moved(std::move(b));
	EXPECT_EQ(b.size(), 0u);
	EXPECT_EQ(b.capacity(), 0u);
	EXPECT_TRUE(moved == a);
	EXPECT_TRUE(PtrList<int>() == PtrList<int>());
	PtrList<int> filled(3, &items[2]);
	EXPECT_EQ(contents(filled), std::vector<int*>(3, &items[2]));
}

} // namespace
} // namespace Morvellan::Structures
