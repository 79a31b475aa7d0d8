// Value lists in aligned blocks: strategy growth, bounds errors, resizeFilled, copies and moves.
#include "audioengine/realtime/Add128.h"
#include "audioengine/realtime/ValueArrayList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

using namespace Morvellan::Structures::Realtime;

namespace {

template <typename F>
std::string logicError(F&& call)
{
    try
    {
        call();
    }
    catch (const std::logic_error& error)
    {
        return error.what();
    }
    return "no error";
}

} // namespace

TEST(ValueArrayListTest, Add128GivesRoomFor128AtTheFirstAppendAnd256AtThe129th)
{
    ValueArrayList<float> list(0, new Morvellan::Transport::Add128);
    EXPECT_EQ(list.capacity(), 0u);
    EXPECT_EQ(list.data(), nullptr);
    ASSERT_TRUE(list.add(0.0f));
    EXPECT_EQ(list.capacity(), 128u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(list.data()) % 32, 0u);
    for (int i = 1; i < 128; ++i)
        list.add(static_cast<float>(i));
    EXPECT_EQ(list.capacity(), 128u);
    list.add(128.0f);
    EXPECT_EQ(list.capacity(), 256u);
    EXPECT_EQ(list.byteSize(), 256u * sizeof(float));
    EXPECT_EQ(list.at(127), 127.0f); // kept across the move
    EXPECT_EQ(list.at(128), 128.0f);
}

TEST(ValueArrayListTest, AListWithoutStrategyKeepsItsCapacity)
{
    ValueArrayList<double> list(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(list.add(i));
    EXPECT_FALSE(list.add(3.0)); // refused instead of writing past the block
    EXPECT_EQ(list.count(), 3u);
    list.clear();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.capacity(), 3u);
}

TEST(ValueArrayListTest, IndexErrorsAndUnsupportedOperationsThrowLogicErrors)
{
    ValueArrayList<int> list(4);
    list.add(7);
    EXPECT_EQ(logicError([&] { list.at(1); }), "Index out of bounds");
    EXPECT_EQ(logicError([&] { list.set(1, 2); }), "Index out of bounds");
    list.set(0, 9);
    EXPECT_EQ(list.at(0), 9);
    const std::string notImplemented = "The method or operation is not implemented.";
    EXPECT_EQ(logicError([&] { list.insert(0, 1); }), notImplemented);
    EXPECT_EQ(logicError([&] { list.remove(1); }), notImplemented);
    EXPECT_EQ(logicError([&] { list.contains(1); }), notImplemented);
    EXPECT_EQ(logicError([&] { list.indexOf(1); }), notImplemented);
    EXPECT_EQ(logicError([&] { list.deleteAll(); }), notImplemented);
}

TEST(ValueArrayListTest, ResizeFilledAllocatesExactlyAndShrinksByCountOnly)
{
    ValueArrayList<float> list;
    list.resizeFilled(5, 1.5f);
    EXPECT_EQ(list.capacity(), 5u);
    EXPECT_EQ(list.count(), 5u);
    for (uint64_t i = 0; i < 5; ++i)
        EXPECT_EQ(list.at(i), 1.5f);
    const float* block = list.data();
    list.resizeFilled(2, 9.0f);
    EXPECT_EQ(list.data(), block);
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.at(1), 1.5f);
    list.resizeFilled(7, 4.0f);
    EXPECT_EQ(list.capacity(), 7u);
    EXPECT_EQ(list.at(1), 1.5f);
    EXPECT_EQ(list.at(2), 4.0f);
    EXPECT_EQ(list.at(6), 4.0f);
}

TEST(ValueArrayListTest, CopiesDuplicateTheBlockAndMovesTakeIt)
{
    ValueArrayList<int> source(4, new Morvellan::Transport::Add128);
    source.add(1);
    source.add(2);
    ValueArrayList<int> copy(1);
    copy = source;
    EXPECT_NE(copy.data(), source.data());
    EXPECT_EQ(copy.capacity(), 4u);
    EXPECT_EQ(copy.count(), 2u);
    EXPECT_EQ(copy.at(1), 2);
    EXPECT_FALSE(copy.hasStrategy()); // Add128 is not copied along

    const int* block = source.data();
    ValueArrayList<int> moved(2);
    moved = ValueArrayList<int>(std::move(source));
    EXPECT_EQ(moved.data(), block);
    EXPECT_TRUE(moved.hasStrategy());
    int sum = 0;
    for (int v : moved)
        sum += v;
    EXPECT_EQ(sum, 3);

    ValueArrayList<int> empty;
    copy = empty;
    EXPECT_EQ(copy.data(), nullptr);
    EXPECT_EQ(copy.count(), 0u);
}
