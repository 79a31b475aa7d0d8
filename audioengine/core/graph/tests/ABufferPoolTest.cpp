// Buffer pools: counting and layout passes, alignment, several layout copies, clones.
#include "audioengine/core/graph/ABufferPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace Morvellan::AudioEngine;

namespace {

uintptr_t address(void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

struct PoolDeleter
{
    void operator()(Morvellan::CmObject* object) const { object->release(); }
};

} // namespace

TEST(ABufferPoolTest, OneFrameGivesSixteenByteFloatAndSixtyFourByteDoubleBuffers)
{
    ABufferPool floats(ABufferPool::floatKind), doubles(ABufferPool::doubleKind);
    floats.reset(1);
    doubles.reset(1);
    EXPECT_EQ(floats.bufferSize(), 16);
    EXPECT_EQ(doubles.bufferSize(), 64);
    EXPECT_TRUE(floats.isFloatPool());
    EXPECT_TRUE(doubles.isDoublePool());
    floats.reset(5);
    EXPECT_EQ(floats.bufferSize(), 32);
}

TEST(ABufferPoolTest, LayoutPassHandsOutAlignedBuffersUpToTheCountedNumber)
{
    for (int32_t kind : {ABufferPool::floatKind, ABufferPool::doubleKind})
    {
        ABufferPool pool(kind);
        pool.reset(100);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pool.requestBuffer(), nullptr); // counting
        pool.allocate(1);
        EXPECT_EQ(pool.capacity(), 3);
        pool.setItemIndex(0);
        void* first = pool.requestBuffer();
        void* second = pool.requestBuffer();
        void* third = pool.requestBuffer();
        ASSERT_NE(first, nullptr);
        const uintptr_t alignment = kind == ABufferPool::floatKind ? 16 : 32;
        EXPECT_EQ(address(first) % alignment, 0u);
        EXPECT_EQ(address(second) - address(first), static_cast<uintptr_t>(pool.bufferSize()));
        EXPECT_EQ(address(third) - address(second), static_cast<uintptr_t>(pool.bufferSize()));
        EXPECT_EQ(pool.requestBuffer(), nullptr); // past the counted number
    }
}

TEST(ABufferPoolTest, LaterCopiesLieOneCopySizeAfterTheFormer)
{
    ABufferPool pool(ABufferPool::floatKind);
    pool.reset(64);
    pool.requestBuffer();
    pool.requestBuffer();
    pool.allocate(3);
    EXPECT_EQ(pool.capacity(), 6);
    EXPECT_EQ(pool.copySize(), 2 * 256);
    void* buffers[3][2];
    for (int32_t copy = 0; copy < 3; ++copy)
    {
        pool.setCopyIndex(copy);
        pool.setItemIndex(0);
        buffers[copy][0] = pool.requestBuffer();
        buffers[copy][1] = pool.requestBuffer();
    }
    for (int32_t copy = 1; copy < 3; ++copy)
        for (int b = 0; b < 2; ++b)
            EXPECT_EQ(address(buffers[copy][b]) - address(buffers[copy - 1][b]), 512u);
    float* last = static_cast<float*>(buffers[2][1]);
    last[63] = 1.0f; // the last sample of the last copy lies inside the block
    EXPECT_EQ(pool.requestBuffer(), nullptr);
}

TEST(ABufferPoolTest, NothingCountedAllocatesNothing)
{
    ABufferPool pool(ABufferPool::doubleKind);
    pool.reset(32);
    pool.allocate(2);
    EXPECT_TRUE(pool.isAllocated());
    EXPECT_EQ(pool.capacity(), 0);
    EXPECT_EQ(pool.requestBuffer(), nullptr);
}

TEST(ABufferPoolTest, AClonePlansAfreshAndOwnsNoBlock)
{
    ABufferPool pool(ABufferPool::floatKind);
    pool.reset(16);
    pool.requestBuffer();
    pool.allocate(1);
    pool.setItemIndex(0);
    void* original = pool.requestBuffer();
    ASSERT_NE(original, nullptr);

    std::unique_ptr<Morvellan::CmObject, PoolDeleter> copyObject(pool.clone());
    auto* copy = static_cast<ABufferPool*>(copyObject.get());
    EXPECT_TRUE(copy->isFloatPool());
    EXPECT_EQ(copy->bufferSize(), 64);
    copy->setItemIndex(0);
    EXPECT_EQ(copy->requestBuffer(), nullptr); // no block of its own yet
    copy->reset(16);
    copy->requestBuffer();
    copy->allocate(1);
    copy->setItemIndex(0);
    void* own = copy->requestBuffer();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, original);
}

TEST(ABufferPoolTest, TheClassRegistryMakesAKindZeroPool)
{
    EXPECT_STREQ(ABufferPool::metaClassRecord.className, "ABufferPool");
    std::unique_ptr<Morvellan::FUnknown, void (*)(Morvellan::FUnknown*)> made(
        ABufferPool::metaClassRecord.createInstanceOf("CmObject"), [](Morvellan::FUnknown* o) { o->release(); });
    ASSERT_NE(made, nullptr);
    auto* pool = static_cast<ABufferPool*>(made.get());
    EXPECT_FALSE(pool->isFloatPool());
    EXPECT_FALSE(pool->isDoublePool());
}
