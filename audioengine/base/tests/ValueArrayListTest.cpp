#include "audioengine/base/ValueArrayList.h"

#include <gtest/gtest.h>

namespace Morvellan::Structures::Realtime {
namespace {

TEST(ValueArrayList, SizingAndBounds)
{
	ValueArrayList<int> empty;
	EXPECT_EQ(empty.data(), nullptr);
	EXPECT_EQ(empty.capacity(), 0);
	EXPECT_EQ(empty.bytes(), 0);
	empty.resize(4, 7);
	EXPECT_EQ(empty.capacity(), 4);
	EXPECT_EQ(reinterpret_cast<uintptr_t>(empty.data()) % 32, 0u);

	ValueArrayList<double> list(0, std::make_unique<DoublingGrowth>());
	for (double v : {1.0, 2.0, 3.0})
		list.add(v);
	list.resize(5, 9.0);
	EXPECT_EQ(list.size(), 5);
	EXPECT_EQ(list.at(2), 3.0);
	EXPECT_EQ(list.at(4), 9.0);
	EXPECT_THROW(list.at(5), std::logic_error);
	try
	{
		list.set(5, 1.0);
	}
	catch (const std::logic_error& error)
	{
		EXPECT_STREQ(error.what(), "Index out of bounds");
	}
	list.resize(2, 0.0);
	EXPECT_EQ(list.size(), 2);
	EXPECT_GE(list.capacity(), 5);
	const double* block = list.data();
	list.clear();
	list.add(4.0);
	EXPECT_EQ(list.data(), block);
	EXPECT_EQ(list.at(0), 4.0);
	ValueArrayList<double> copy(list);
	EXPECT_EQ(copy.size(), 1);
	EXPECT_EQ(copy.at(0), 4.0);
	EXPECT_THROW(list.sort(), std::logic_error);
}

} // namespace
} // namespace Morvellan::Structures::Realtime
