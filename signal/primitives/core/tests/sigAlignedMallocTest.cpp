// Aligned allocation: the len + 72 layout with the system pointer below the block, and the
// length limits of the typed allocators.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>

#include "signal/primitives/sigPrimitives.h"

namespace
{

void* savedPointer(void* block)
{
	void* p;
	std::memcpy(&p, static_cast<char*>(block) - 8, sizeof p);
	return p;
}

} // namespace

TEST(sigAlignedMallocTest, BlocksAre64AlignedWithTheSystemPointerBelow)
{
	for (int32_t len : {1, 7, 63, 64, 65, 1000, 4096, 100003})
	{
		void* block = sigAlignedMalloc(len);
		ASSERT_NE(block, nullptr);
		EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
		char* p = static_cast<char*>(savedPointer(block));
		const ptrdiff_t below = static_cast<char*>(block) - p;
		EXPECT_GE(below, 8);
		EXPECT_LE(below, 71);
		EXPECT_GE(malloc_usable_size(p), static_cast<size_t>(len) + 72);
		std::memset(block, 0x5a, len);
		sigAlignedFree(block);
	}
	sigAlignedFree(nullptr);
}

TEST(sigAlignedMallocTest, LengthLimits)
{
	EXPECT_EQ(sigAlignedMalloc(0), nullptr);
	EXPECT_EQ(sigAlignedMalloc(-5), nullptr);
	EXPECT_EQ(sigAlignedMalloc(0x7fffffb8), nullptr);
	EXPECT_EQ(sigAlignedMalloc(0x7fffffff), nullptr);

	// The largest length asks the system for 0x7fffffff bytes.
	void* block = sigAlignedMalloc(0x7fffffb8 - 1);
	ASSERT_NE(block, nullptr);
	EXPECT_GE(malloc_usable_size(savedPointer(block)), 0x7fffffffu);
	sigAlignedFree(block);
}

TEST(sigAlignedMallocTest, TypedAllocatorsStopAtTheLargestLengthThatFits)
{
	struct Case
	{
		void* (*allocate)(int);
		int largest;
		size_t elementSize;
	} cases[] = {
		{[](int n) -> void* { return sigMallocBytes(n); }, 0x7fffffb7, 1},
		{[](int n) -> void* { return sigMallocI16(n); }, 0x3fffffdb, 2},
		{[](int n) -> void* { return sigMallocF32(n); }, 536870893, 4},
		{[](int n) -> void* { return sigMallocI32(n); }, 536870893, 4},
		{[](int n) -> void* { return sigMallocC32(n); }, 0xffffff6, 8},
		{[](int n) -> void* { return sigMallocF64(n); }, 0xffffff6, 8},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.allocate(0), nullptr);
		EXPECT_EQ(c.allocate(-1), nullptr);
		EXPECT_EQ(c.allocate(c.largest + 1), nullptr) << c.elementSize;
		EXPECT_EQ(c.allocate(0x7fffffff), nullptr);

		void* small = c.allocate(3);
		ASSERT_NE(small, nullptr);
		EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % 64, 0u);
		EXPECT_GE(malloc_usable_size(savedPointer(small)), 3 * c.elementSize + 72);
		sigFree(small);

		void* large = c.allocate(c.largest);
		ASSERT_NE(large, nullptr) << c.elementSize;
		EXPECT_GE(malloc_usable_size(savedPointer(large)), c.largest * c.elementSize + 72);
		sigFree(large);
	}
	sigFree(nullptr);
}
