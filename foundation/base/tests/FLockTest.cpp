// Recursion and exclusion of the foundation mutex, and the atomic helpers.
#include "foundation/base/threads/Atomics.h"
#include "foundation/base/threads/FLock.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Morvellan;
using namespace Morvellan::Base::Thread;

TEST(FLockTest, IsRecursiveAndExcludesOtherThreads)
{
    FLock lock("FLock");
    lock.lock();
    EXPECT_TRUE(lock.trylock()); // same thread: nested
    lock.unlock();

    bool otherGotIt = true;
    std::thread([&] { otherGotIt = lock.trylock(); }).join();
    EXPECT_FALSE(otherGotIt);

    lock.unlock();
    std::thread([&] {
        otherGotIt = lock.trylock();
        if (otherGotIt)
            lock.unlock();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(FLockTest, GuardReleasesAtScopeEnd)
{
    FLock lock("FLock");
    {
        FGuard guard(lock);
        bool other = true;
        std::thread([&] { other = lock.trylock(); }).join();
        EXPECT_FALSE(other);
    }
    bool other = false;
    std::thread([&] {
        other = lock.trylock();
        if (other)
            lock.unlock();
    }).join();
    EXPECT_TRUE(other);
}

TEST(AtomicsTest, AnswerPreviousOrNewValuesAsNamed)
{
    int32_t counter = 5;
    EXPECT_EQ(atomicFetchIncrement(&counter), 5);
    EXPECT_EQ(atomicFetchDecrement(&counter), 6);
    EXPECT_EQ(atomicFetchAdd(&counter, 10), 5);
    EXPECT_EQ(atomicAdd(&counter, -3), 12);
    EXPECT_FALSE(atomicCompareAndSwap(&counter, 11, 1));
    EXPECT_TRUE(atomicCompareAndSwap(&counter, 12, 1));
    EXPECT_EQ(counter, 1);

    int a = 0, b = 0;
    void* slot = &a;
    EXPECT_FALSE(atomicCompareAndSwapPtr(&slot, &b, nullptr));
    EXPECT_TRUE(atomicCompareAndSwapPtr(&slot, &a, &b));
    EXPECT_EQ(slot, &b);
}

TEST(AtomicsTest, ConcurrentIncrementsAreNotLost)
{
    int32_t counter = 0;
    std::thread t[4];
    for (auto& thread : t)
        thread = std::thread([&] {
            for (int i = 0; i < 10000; ++i)
                atomicFetchIncrement(&counter);
        });
    for (auto& thread : t)
        thread.join();
    EXPECT_EQ(counter, 40000);
}
