// The writing archive's item table: entries survive growth, replace, and items that share a
// table run (same page, neighbouring pages, pages far apart) stay apart.
#include "foundation/path/PointerOffsetMap.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Morvellan;

TEST(PointerOffsetMapTest, FindsEveryEnteredItemAcrossGrowthAndCollisions)
{
	PointerOffsetMap map;
	EXPECT_EQ(map.find(reinterpret_cast<void*>(0x1000)), nullptr);
	// Addresses 16 bytes apart, and addresses 1 MiB apart whose low bits are all equal.
	std::vector<const void*> items;
	for (uintptr_t i = 1; i <= 5000; ++i)
		items.push_back(reinterpret_cast<const void*>(0x100000 + i * 16));
	for (uintptr_t i = 1; i <= 3000; ++i)
		items.push_back(reinterpret_cast<const void*>(i << 20));
	for (size_t i = 0; i < items.size(); ++i)
		map.set(items[i], static_cast<int64>(i));
	ASSERT_EQ(map.size(), items.size());
	for (size_t i = 0; i < items.size(); ++i)
	{
		const int64* found = map.find(items[i]);
		ASSERT_NE(found, nullptr) << i;
		EXPECT_EQ(*found, static_cast<int64>(i));
	}
	map.set(items[7], -5);
	EXPECT_EQ(*map.find(items[7]), -5);
	EXPECT_EQ(map.size(), items.size());
	EXPECT_EQ(map.find(reinterpret_cast<void*>(0x100008)), nullptr);
	map.set(nullptr, 3);
	EXPECT_EQ(map.find(nullptr), nullptr);
}
