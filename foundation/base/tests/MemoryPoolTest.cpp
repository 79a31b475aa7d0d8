// Aligned allocation and the reuse rules of the four pools.
#include "foundation/base/memory/AlignedMemory.h"
#include "foundation/base/memory/FBlockAllocator.h"
#include "foundation/base/memory/FBlockCache.h"
#include "foundation/base/memory/FChunkPool.h"
#include "foundation/base/memory/FObjectBlockAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Morvellan;

TEST(AlignedMemoryTest, AlignsAndRejectsBadAlignments)
{
    for (int32_t alignment : {2, 16, 64, 4096})
    {
        void* p = alignedMalloc(100, alignment);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % static_cast<uintptr_t>(alignment), 0u) << alignment;
        std::memset(p, 0xAB, 100); // the whole size is usable
        EXPECT_TRUE(alignedFree(p));
    }
    EXPECT_TRUE(alignedFree(nullptr));
    for (int32_t bad : {0, 1, 3, -4})
    {
        try
        {
            alignedMalloc(100, bad);
            ADD_FAILURE() << "no exception for " << bad;
        }
        catch (const char* text)
        {
            EXPECT_STREQ(text, "alignedMalloc called with wrong alignment parameter");
        }
    }
}

TEST(FBlockCacheTest, KeepsUpToMaxCachedAndReusesTheLastReleased)
{
    FBlockCache cache(2, 64);
    void* a = cache.allocate();
    void* b = cache.allocate();
    void* c = cache.allocate();
    cache.release(a);
    cache.release(b);
    cache.release(c); // deleted: the cache is full
    EXPECT_EQ(cache.getCachedCount(), 2);
    EXPECT_EQ(cache.allocate(), b);
    EXPECT_EQ(cache.allocate(), a);
    EXPECT_EQ(cache.getCachedCount(), 0);
    cache.release(a);
    cache.release(b);
}

TEST(FChunkPoolTest, NewChunkOnFifthAllocateAndLifoReuse)
{
    FChunkPool pool(4, 16);
    char* e[5];
    for (int i = 0; i < 4; ++i)
        e[i] = static_cast<char*>(pool.allocate());
    EXPECT_EQ(pool.countChunks(), 1);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(e[i], e[0] + 16 * i); // address order within the chunk
    e[4] = static_cast<char*>(pool.allocate());
    EXPECT_EQ(pool.countChunks(), 2);
    pool.release(e[1]);
    pool.release(e[3]);
    EXPECT_EQ(pool.allocate(), e[3]);
    EXPECT_EQ(pool.allocate(), e[1]);
}

TEST(FBlockAllocatorTest, ChunkGrowsByDoublingPastTheRequest)
{
    FBlockAllocator allocator(1024);
    void* big = allocator.allocate(4000);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(allocator.countChunks(), 1);
    EXPECT_EQ(allocator.getChunk(0).size, 8192);
    EXPECT_EQ(allocator.getChunkSize(), 8192);
    EXPECT_EQ(allocator.allocate(0), nullptr);
    std::memset(big, 1, 4000);
}

TEST(FBlockAllocatorTest, FreedBlocksAreSplitReusedAndMerged)
{
    FBlockAllocator allocator(1024);
    char* a = static_cast<char*>(allocator.allocate(100));
    char* b = static_cast<char*>(allocator.allocate(100));
    char* c = static_cast<char*>(allocator.allocate(100));
    EXPECT_EQ(b, a + 112); // 100 bytes and the next 12-byte header
    EXPECT_EQ(c, b + 112);

    allocator.release(a);
    EXPECT_EQ(allocator.allocate(40), a); // fits the free block, too small to split

    allocator.release(b);
    allocator.release(c);
    // b (100) alone is too small for 150; b and c merge (100 + 12 + 100).
    EXPECT_EQ(allocator.allocate(150), b);
    EXPECT_EQ(allocator.countChunks(), 1);
}

TEST(FBlockAllocatorTest, LargeFreeBlockIsSplit)
{
    FBlockAllocator allocator(4096);
    char* a = static_cast<char*>(allocator.allocate(400));
    char* guard = static_cast<char*>(allocator.allocate(8));
    allocator.release(a);
    char* small = static_cast<char*>(allocator.allocate(100)); // 400 > 2 * 100 + 24: split
    EXPECT_EQ(small, a);
    char* rest = static_cast<char*>(allocator.allocate(200)); // the split-off 288 bytes
    EXPECT_EQ(rest, a + 112);
    EXPECT_LT(rest, guard);
}

TEST(FObjectBlockAllocatorTest, OpensSecondBlockAfter65535AndReusesReleased)
{
    FObjectBlockAllocator allocator(2);
    char* first = static_cast<char*>(allocator.allocate());
    char* previous = first;
    for (int i = 1; i < 65535; ++i)
    {
        char* p = static_cast<char*>(allocator.allocate());
        ASSERT_EQ(p, previous + 2);
        previous = p;
    }
    EXPECT_EQ(allocator.countBlocks(), 1);
    char* overflow = static_cast<char*>(allocator.allocate());
    EXPECT_EQ(allocator.countBlocks(), 2);
    EXPECT_TRUE(overflow < first || overflow >= first + 2 * 65535);

    allocator.release(first + 20);
    allocator.release(first + 40);
    EXPECT_EQ(allocator.allocate(), first + 40);
    EXPECT_EQ(allocator.allocate(), first + 20);
}

TEST(FChunkPoolTest, ConcurrentUseNeverHandsOutAnElementTwice)
{
    FChunkPool pool(16, 32);
    std::vector<std::vector<void*>> held(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round)
            {
                void* a = pool.allocate();
                void* b = pool.allocate();
                std::memset(a, t, 32);
                pool.release(a);
                held[t].push_back(b);
            }
        });
    for (auto& thread : threads)
        thread.join();
    std::set<void*> distinct;
    for (auto& list : held)
        distinct.insert(list.begin(), list.end());
    EXPECT_EQ(distinct.size(), 800u);
}
