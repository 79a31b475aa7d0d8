// Fixed-capacity slot arrays, the aligned allocator under them, and the arrival counter.
#include "foundation/thread/AlignedAllocator.h"
#include "foundation/thread/ArrivalCounter.h"
#include "foundation/thread/FixedSizeArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using namespace Morvellan::Structures::Realtime;

TEST(FixedSizeArrayTest, IsEmptyUntilAllocatedOnce)
{
    int a = 1;
    FixedSizeArray<int*> array;
    EXPECT_FALSE(array.setIfEmpty(0, &a));
    EXPECT_EQ(array.get(0), nullptr);
    EXPECT_EQ(array.begin(), array.end()); // walking an unallocated array yields nothing
    EXPECT_FALSE(array.allocate(0));

    ASSERT_TRUE(array.allocate(3));
    EXPECT_TRUE(array.setIfEmpty(1, &a));
    EXPECT_FALSE(array.allocate(5)); // the first slots stay
    EXPECT_EQ(array.capacity(), 3u);
    EXPECT_EQ(array.get(1), &a);
}

TEST(FixedSizeArrayTest, SlotsAreSetOnlyWhenEmptyAndRemovedOneByOne)
{
    int a = 1, b = 2;
    FixedSizeArray<int*> array;
    ASSERT_TRUE(array.allocate(3));
    EXPECT_TRUE(array.setIfEmpty(1, &a));
    EXPECT_FALSE(array.setIfEmpty(1, &b)); // occupied: used unchanged
    EXPECT_FALSE(array.setIfEmpty(0, nullptr));
    EXPECT_FALSE(array.setIfEmpty(3, &b));
    EXPECT_FALSE(array.setIfEmpty(-1, &b));
    EXPECT_EQ(array.size(), 1u);
    EXPECT_EQ(array.get(1), &a);
    EXPECT_EQ(array.get(3), nullptr);

    int* seen[3] = {};
    int i = 0;
    for (int* slot : array)
        seen[i++] = slot;
    EXPECT_EQ(i, 3);
    EXPECT_EQ(seen[0], nullptr);
    EXPECT_EQ(seen[1], &a);

    EXPECT_FALSE(array.removeAt(0));
    EXPECT_TRUE(array.removeAt(1));
    EXPECT_EQ(array.size(), 0u);
    EXPECT_FALSE(array.removeAt(3));

    EXPECT_TRUE(array.release());
    EXPECT_FALSE(array.isAllocated());
    EXPECT_EQ(array.begin(), array.end());
    EXPECT_TRUE(array.release());
    EXPECT_TRUE(array.allocate(2)); // released arrays can be allocated again
}

TEST(AlignedAllocatorTest, BlocksAreAlignedCopiedAndResizedByPrefix)
{
    AlignedAllocator<uint16_t>& allocator = AlignedAllocator<uint16_t>::instance();
    EXPECT_EQ(&allocator, &AlignedAllocator<uint16_t>::instance());

    AllocationBlock<uint16_t> empty = allocator.allocate(0);
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.count, 0u);
    EXPECT_EQ(empty.bytes, 0u);
    allocator.fill(empty, 1);      // nothing to fill
    allocator.deallocate(empty);   // harmless
    EXPECT_EQ(allocator.duplicate(empty).data, nullptr);

    AllocationBlock<uint16_t> block = allocator.allocate(5);
    ASSERT_NE(block.data, nullptr);
    EXPECT_EQ(block.count, 5u);
    EXPECT_EQ(block.bytes, 10u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block.data) % 32, 0u);
    allocator.fill(block, 0);
    allocator.fillCount(block, 0xAB, 2);
    EXPECT_EQ(block.data[1], 0xABAB);
    EXPECT_EQ(block.data[2], 0);

    AllocationBlock<uint16_t> copy = allocator.duplicate(block);
    EXPECT_NE(copy.data, block.data);
    EXPECT_EQ(copy.count, 5u);
    EXPECT_EQ(copy.bytes, 10u);
    EXPECT_EQ(copy.data[0], 0xABAB);

    uint16_t* before = block.data;
    allocator.resize(block, 5); // same size: nothing reallocated
    EXPECT_EQ(block.data, before);

    allocator.resize(block, 8);
    ASSERT_EQ(block.count, 8u);
    EXPECT_EQ(block.bytes, 16u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block.data) % 32, 0u);
    EXPECT_EQ(block.data[1], 0xABAB);
    EXPECT_EQ(block.data[2], 0);

    allocator.resize(block, 1);
    ASSERT_EQ(block.count, 1u);
    EXPECT_EQ(block.data[0], 0xABAB);

    allocator.resize(block, 0);
    EXPECT_EQ(block.data, nullptr);
    EXPECT_EQ(block.bytes, 0u);
    allocator.deallocate(copy);
    EXPECT_EQ(copy.data, nullptr);
    EXPECT_EQ(copy.count, 0u);
}

TEST(AlignedAllocatorTest, AnImpossibleSizeRaisesTheTextNotEnoughMemoryAndKeepsTheBlock)
{
    AlignedAllocator<uint64_t> allocator;
    const uint64_t huge = std::numeric_limits<uint64_t>::max() / 4;
    for (int operation = 0; operation < 2; ++operation)
    {
        AllocationBlock<uint64_t> block = allocator.allocate(2);
        try
        {
            if (operation == 0)
                allocator.allocate(huge);
            else
                allocator.resize(block, huge);
            FAIL() << "no exception";
        }
        catch (const char* text)
        {
            EXPECT_EQ(std::string(text), "Not enough memory!");
        }
        EXPECT_EQ(block.count, 2u);
        EXPECT_NE(block.data, nullptr);
        allocator.deallocate(block);
    }
}

TEST(ArrivalCounterTest, FlagsFirstAndLastArrivalOfEachRound)
{
    Morvellan::Thread::ArrivalCounter alone(1);
    const auto only = alone.arrive();
    EXPECT_TRUE(only.first && only.last);

    Morvellan::Thread::ArrivalCounter three(3);
    const bool expected[][2] = {{true, false}, {false, false}, {false, true}, {true, false}};
    for (const auto& flags : expected)
    {
        const auto arrival = three.arrive();
        EXPECT_EQ(arrival.first, flags[0]);
        EXPECT_EQ(arrival.last, flags[1]);
    }
}
