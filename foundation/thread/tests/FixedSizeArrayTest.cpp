// Fixed-capacity arrays of owned elements, the aligned allocator under them, and the arrival counter.
#include "foundation/thread/AlignedAllocator.h"
#include "foundation/thread/ArrivalCounter.h"
#include "foundation/thread/FixedSizeArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

using namespace Morvellan::Structures::Realtime;

namespace {

struct Tracked
{
    explicit Tracked(int value, int& destroyed)
        : value(value)
        , destroyed(destroyed)
    {
    }
    ~Tracked() { ++destroyed; }
    int value;
    int& destroyed;
};

} // namespace

TEST(FixedSizeArrayTest, CapacityZeroIsRefused)
{
    try
    {
        FixedSizeArray<int> array(0);
        FAIL() << "no exception";
    }
    catch (const std::invalid_argument& error)
    {
        EXPECT_STREQ(error.what(), "cannot initialize FixedSizeArray with capacity == 0");
    }
}

TEST(FixedSizeArrayTest, SlotsAreSetOnceAndElementsDeletedWithTheArray)
{
    int destroyed = 0;
    {
        FixedSizeArray<Tracked> array(3);
        EXPECT_TRUE(array.isValid());
        EXPECT_EQ(array.at(1), nullptr);
        EXPECT_TRUE(array.set(1, std::make_unique<Tracked>(10, destroyed)));

        auto second = std::make_unique<Tracked>(20, destroyed);
        EXPECT_FALSE(array.set(1, std::move(second))); // the slot keeps its first element
        ASSERT_NE(second, nullptr);                     // and the refused one stays with the caller
        EXPECT_EQ(array.at(1)->value, 10);

        auto beyond = std::make_unique<Tracked>(30, destroyed);
        EXPECT_FALSE(array.set(3, std::move(beyond)));
        EXPECT_NE(beyond, nullptr);
        EXPECT_EQ(array.at(3), nullptr);

        EXPECT_TRUE(array.set(0, std::make_unique<Tracked>(40, destroyed)));
        EXPECT_EQ(array.size(), 2u);
        EXPECT_EQ(array.capacity(), 3u);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 4); // two from the array, two refused ones released by the test
}

TEST(AlignedAllocatorTest, BlocksAreAlignedZeroFilledAndResizedByPrefix)
{
    AlignedAllocator<uint16_t> allocator;
    MemoryBlock<uint16_t> block = allocator.allocate(5);
    ASSERT_NE(block.data, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block.data) % 32, 0u);
    for (std::size_t i = 0; i < block.count; ++i)
        EXPECT_EQ(block.data[i], 0);

    allocator.fill(block, 0xAB, 2);
    EXPECT_EQ(block.data[1], 0xABAB);
    EXPECT_EQ(block.data[2], 0);

    MemoryBlock<uint16_t> copy = allocator.copy(block);
    EXPECT_EQ(copy.count, 5u);
    EXPECT_EQ(copy.data[0], 0xABAB);

    MemoryBlock<uint16_t> grown = allocator.resize(block, 8);
    EXPECT_EQ(block.data, nullptr); // the old block is gone
    ASSERT_EQ(grown.count, 8u);
    EXPECT_EQ(grown.data[1], 0xABAB);
    EXPECT_EQ(grown.data[7], 0);

    MemoryBlock<uint16_t> shrunk = allocator.resize(grown, 1);
    ASSERT_EQ(shrunk.count, 1u);
    EXPECT_EQ(shrunk.data[0], 0xABAB);
    allocator.fill(shrunk, 0x01);
    EXPECT_EQ(shrunk.data[0], 0x0101);

    MemoryBlock<uint16_t> none = allocator.resize(shrunk, 0);
    EXPECT_EQ(none.data, nullptr);
    allocator.free(copy);
    EXPECT_EQ(copy.data, nullptr);
}

TEST(AlignedAllocatorTest, AnImpossibleSizeRaisesTheTextNotEnoughMemory)
{
    AlignedAllocator<uint64_t> allocator;
    try
    {
        allocator.allocate(std::numeric_limits<std::size_t>::max() / 4);
        FAIL() << "no exception";
    }
    catch (const char* text)
    {
        EXPECT_EQ(std::string(text), "Not enough memory!");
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
