// Recursion, per-thread hold records and error codes of the reader/writer lock in both forms.
#include "foundation/base/threads/FRwLock.h"
#include "foundation/base/threads/ThreadErrors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Morvellan::Base::Thread;

namespace {

std::mutex reportedMutex;
std::vector<int32_t> reported;

int32_t recordError(int32_t code)
{
    std::lock_guard<std::mutex> guard(reportedMutex);
    reported.push_back(code);
    return code;
}

std::vector<int32_t> takeReported()
{
    std::lock_guard<std::mutex> guard(reportedMutex);
    std::vector<int32_t> codes;
    codes.swap(reported);
    return codes;
}

class FRwLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        takeReported();
        setErrorCallback(&recordError);
    }
    void TearDown() override { setErrorCallback(nullptr); }
};

bool otherThreadCanWrite(FRwLock& lock)
{
    bool taken = false;
    std::thread([&] {
        taken = lock.tryWriteLock();
        if (taken)
            lock.writeUnlock();
    }).join();
    return taken;
}

bool otherThreadCanRead(FRwLock& lock)
{
    bool taken = false;
    std::thread([&] {
        taken = lock.tryReadLock();
        if (taken)
            lock.readUnlock();
    }).join();
    return taken;
}

} // namespace

TEST_F(FRwLockTest, NativeReadHoldIsRecursiveAndReleasedOnLastUnlock)
{
    FRwLock lock("FRwLock", true);
    ASSERT_TRUE(lock.isValid());
    EXPECT_EQ(lock.readLock(), 0);
    EXPECT_EQ(lock.readLock(), 2);
    EXPECT_FALSE(otherThreadCanWrite(lock));
    EXPECT_TRUE(otherThreadCanRead(lock));
    EXPECT_EQ(lock.readUnlock(), 1);
    EXPECT_FALSE(otherThreadCanWrite(lock));
    EXPECT_EQ(lock.readUnlock(), 0);
    EXPECT_TRUE(otherThreadCanWrite(lock));
    EXPECT_TRUE(takeReported().empty());
}

TEST_F(FRwLockTest, NativeWriterMayReenterForReadingAndWriting)
{
    FRwLock lock("FRwLock", true);
    EXPECT_EQ(lock.writeLock(), 0);
    EXPECT_EQ(lock.readLock(), 2);
    EXPECT_TRUE(lock.tryWriteLock());
    EXPECT_FALSE(otherThreadCanRead(lock));
    EXPECT_EQ(lock.writeUnlock(), 2);
    EXPECT_EQ(lock.readUnlock(), 1);
    EXPECT_EQ(lock.writeUnlock(), 0);
    EXPECT_TRUE(otherThreadCanRead(lock));
    EXPECT_TRUE(takeReported().empty());
}

TEST_F(FRwLockTest, UpgradeFromReadToWriteReportsMinusThree)
{
    FRwLock lock("FRwLock", true);
    lock.readLock();
    EXPECT_FALSE(lock.tryWriteLock()); // refused without a report
    EXPECT_TRUE(takeReported().empty());
    EXPECT_EQ(lock.writeLock(), kLockErrorUpgrade);
    EXPECT_EQ(takeReported(), std::vector<int32_t>{-3});
    EXPECT_EQ(lock.readUnlock(), 0);
    EXPECT_TRUE(otherThreadCanWrite(lock));
}

TEST_F(FRwLockTest, SeventeenthLockOfOneThreadReportsMinusFour)
{
    std::vector<std::unique_ptr<FRwLock>> locks;
    for (int i = 0; i < 17; ++i)
        locks.push_back(std::make_unique<FRwLock>("FRwLock", true));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(locks[i]->readLock(), 0) << i;
    EXPECT_TRUE(takeReported().empty());
    EXPECT_EQ(locks[16]->writeLock(), kLockErrorTooManyLocks);
    EXPECT_EQ(takeReported(), std::vector<int32_t>{-4});
    EXPECT_TRUE(otherThreadCanWrite(*locks[16])); // not taken
    // A recursive hold of one of the sixteen needs no new entry.
    EXPECT_EQ(locks[3]->readLock(), 2);
    EXPECT_EQ(locks[3]->readUnlock(), 1);
    for (int i = 15; i >= 0; --i)
        EXPECT_EQ(locks[i]->readUnlock(), 0);
    EXPECT_EQ(locks[16]->writeLock(), 0); // room again
    EXPECT_EQ(locks[16]->writeUnlock(), 0);
    EXPECT_TRUE(takeReported().empty());
}

TEST_F(FRwLockTest, MisusedReleasesReportMinusOne)
{
    FRwLock held("FRwLock", true);
    FRwLock other("FRwLock", true);
    held.readLock(); // gives this thread its record
    EXPECT_EQ(other.readUnlock(), kLockErrorNotHeld);
    EXPECT_EQ(takeReported(), std::vector<int32_t>{-1});

    // Released in the other mode: reported, and the system lock is still released.
    EXPECT_EQ(held.writeUnlock(), 0);
    EXPECT_EQ(takeReported(), std::vector<int32_t>{-1});
    EXPECT_TRUE(otherThreadCanWrite(held));

    // Released out of order.
    held.readLock();
    other.readLock();
    EXPECT_EQ(held.readUnlock(), 0);
    EXPECT_EQ(takeReported(), std::vector<int32_t>{-1});
    EXPECT_EQ(other.readUnlock(), 0);
    EXPECT_TRUE(takeReported().empty());
}

TEST_F(FRwLockTest, ReleaseWithoutAnyRecordReportsMinusTwo)
{
    FRwLock lock("FRwLock", true);
    int32_t result = 0;
    std::thread([&] { result = lock.writeUnlock(); }).join();
    EXPECT_EQ(result, kLockErrorNoRecord);
    EXPECT_EQ(takeReported(), std::vector<int32_t>{-2});
}

TEST_F(FRwLockTest, ThreadEndingWhileHoldingReportsMinusOne)
{
    FRwLock lock("FRwLock", true);
    std::thread([&] { lock.readLock(); }).join();
    EXPECT_EQ(takeReported(), std::vector<int32_t>{-1});
}

TEST_F(FRwLockTest, DefaultCallbackEndsTheProcessWithPanicReport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            setErrorCallback(nullptr);
            FRwLock lock("FRwLock", true);
            lock.readLock();
            lock.writeLock();
        },
        "Base Panic -3");
}

TEST_F(FRwLockTest, ConditionFormLetsTheWriterReenterAndExcludesOthers)
{
    FRwLock lock("FRwLock", false);
    EXPECT_TRUE(lock.isValid());
    EXPECT_FALSE(lock.tryReadLock());
    EXPECT_FALSE(lock.tryWriteLock());

    lock.writeLock();
    lock.writeLock();
    lock.readLock();

    std::atomic<bool> readerIn{false};
    std::thread reader([&] {
        lock.readLock();
        readerIn = true;
        lock.readUnlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(readerIn.load());
    lock.readUnlock();
    lock.writeUnlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(readerIn.load()); // still one write hold
    lock.writeUnlock();
    reader.join();
    EXPECT_TRUE(readerIn.load());
    EXPECT_TRUE(takeReported().empty());
}

TEST_F(FRwLockTest, ConditionFormWriterWaitsForReaders)
{
    FRwLock lock("FRwLock", false);
    lock.readLock();
    std::atomic<int> readersInside{0};
    std::thread second([&] {
        lock.readLock(); // readers share
        readersInside++;
        lock.readUnlock();
    });
    second.join();
    EXPECT_EQ(readersInside.load(), 1);

    std::atomic<bool> writerIn{false};
    std::thread writer([&] {
        lock.writeLock();
        writerIn = true;
        lock.writeUnlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(writerIn.load());
    lock.readUnlock();
    writer.join();
    EXPECT_TRUE(writerIn.load());
}

TEST_F(FRwLockTest, NativeFormKeepsWritersExclusiveUnderContention)
{
    FRwLock lock("FRwLock", true);
    int64_t shared = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
            {
                lock.writeLock();
                lock.writeLock();
                int64_t v = shared;
                shared = v + 1;
                lock.writeUnlock();
                lock.writeUnlock();
                lock.readLock();
                (void)shared;
                lock.readUnlock();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(shared, 8000);
    EXPECT_TRUE(takeReported().empty());
}
