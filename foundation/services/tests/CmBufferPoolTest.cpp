// The buffer pool: which parked block a request gets, and what trimming and recycling release.
#include "foundation/base/memory/CmBuffer.h"
#include "foundation/base/memory/CmBufferPool.h"

#include <gtest/gtest.h>

namespace {

using namespace Morvellan;

std::vector<uint32> parkedSizes(const CmBufferPool& pool)
{
	std::vector<uint32> sizes;
	for (int32 i = 0; i < pool.total(); ++i)
		sizes.push_back(static_cast<CmBuffer*>(pool.at(i))->getSize());
	return sizes;
}

TEST(CmBufferPoolTest, AnEmptyTargetTakesTheFirstBlockThatIsLargeEnough)
{
	CmBufferPool pool;
	pool.recycleBuffer(new CmBuffer(64));
	pool.recycleBuffer(new CmBuffer(4096));
	Buffer target;
	pool.acquire(target, 100);
	EXPECT_EQ(target.getSize(), 4096u);
	EXPECT_EQ(parkedSizes(pool), std::vector<uint32>{64});

	// A target that has a block is resized, never served from the pool.
	Buffer holding(10);
	pool.acquire(holding, 32);
	EXPECT_EQ(holding.getSize(), 32u);
	EXPECT_EQ(parkedSizes(pool), std::vector<uint32>{64});

	// Nothing fits: a new block of exactly the size.
	Buffer large;
	pool.acquire(large, 5000);
	EXPECT_EQ(large.getSize(), 5000u);
	pool.acquire(large, 0);
	EXPECT_EQ(large.getSize(), 5000u);
}

TEST(CmBufferPoolTest, AcquireBufferHandsOverTheParkedBufferItself)
{
	CmBufferPool pool;
	auto* parked = new CmBuffer(256);
	pool.recycleBuffer(parked);
	CmBuffer* got = pool.acquireBuffer(200);
	EXPECT_EQ(got, parked);
	EXPECT_EQ(pool.total(), 0);
	got->release();

	CmBuffer* fresh = pool.acquireBuffer(16);
	EXPECT_EQ(fresh->getSize(), 16u);
	fresh->release();
}

TEST(CmBufferPoolTest, RecyclingMovesBlocksAndDropsEmptyBuffers)
{
	CmBufferPool pool;
	Buffer source(128);
	uint8* block = source.getData();
	pool.recycle(source);
	EXPECT_EQ(source.getData(), nullptr);
	EXPECT_EQ(source.getSize(), 0u);
	EXPECT_EQ(static_cast<CmBuffer*>(pool.at(0))->getData(), block);

	Buffer nothing;
	pool.recycle(nothing);
	pool.recycleBuffer(new CmBuffer);
	pool.recycleBuffer(nullptr);
	EXPECT_EQ(pool.total(), 1);
}

TEST(CmBufferPoolTest, TrimReleasesFromTheEnd)
{
	CmBufferPool pool;
	for (uint32 size : {1u, 2u, 3u})
		pool.recycleBuffer(new CmBuffer(size));
	pool.trim(-1);
	EXPECT_EQ(pool.total(), 3);
	pool.trim(1);
	EXPECT_EQ(parkedSizes(pool), std::vector<uint32>{1});
	EXPECT_EQ(pool.getOwnership(), CmContainer::kNotOwned);
	pool.trim(0);
	EXPECT_EQ(pool.total(), 0);
}

} // namespace
