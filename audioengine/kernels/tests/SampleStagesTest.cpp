// Gain stage, byte-order swapping and frame-layout conversion of the conversion pipeline.
#include "audioengine/kernels/SampleStages.h"
#include "audioengine/kernels/tests/KernelTestSupport.h"

#include <gtest/gtest.h>

using namespace Morvellan::Kernels;
using namespace Morvellan::Kernels::Testing;

TEST(GainStage, IntegerTypesTruncateAndClip)
{
    std::vector<int16_t> in16(21, 30000);
    in16[20] = -30000;
    std::vector<int16_t> out16(21);
    EXPECT_TRUE(applyGain(in16.data(), out16.data(), 16, 1, 21, 2.0f));
    EXPECT_EQ(out16[0], 32767);
    EXPECT_EQ(out16[19], 32767);
    EXPECT_EQ(out16[20], -32768);

    const uint8_t u8[] = {128, 200, 255, 0};
    uint8_t outU8[4];
    applyGain(u8, outU8, 8, 0, 3, 0.5f);
    EXPECT_EQ(outU8[0], 128);
    EXPECT_EQ(outU8[1], 164);
    applyGain(u8, outU8, 8, 0, 4, 4.0f);
    EXPECT_EQ(outU8[2], 255);
    EXPECT_EQ(outU8[3], 0);

    const int8_t s8[] = {-3};
    int8_t outS8[1];
    applyGain(s8, outS8, 8, 1, 1, 0.5f);
    EXPECT_EQ(outS8[0], -1);

    // 24 bits: the top of a 32-bit word, so -1 x 0.5 keeps its top bytes while 1 x 0.5 becomes 0.
    const std::vector<uint8_t> in24 = bytes({0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80});
    std::vector<uint8_t> out24(12);
    applyGain(in24.data(), out24.data(), 24, 1, 2, 0.5f);
    EXPECT_EQ(std::vector<uint8_t>(out24.begin(), out24.begin() + 6), bytes({0, 0, 0, 0xFF, 0xFF, 0xFF}));
    applyGain(in24.data(), out24.data(), 24, 1, 4, 2.0f);
    EXPECT_EQ(std::vector<uint8_t>(out24.begin() + 6, out24.end()), bytes({0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80}));

    const int32_t in32[] = {INT32_MAX, -1000};
    int32_t out32[2];
    applyGain(in32, out32, 32, 1, 2, 2.0f);
    EXPECT_EQ(out32[0], INT32_MAX);
    EXPECT_EQ(out32[1], -2000);
    const uint32_t inU32[] = {4000000000u, 10u};
    uint32_t outU32[2];
    applyGain(inU32, outU32, 32, 0, 2, 2.0f);
    EXPECT_EQ(outU32[0], 4294967295u);
    EXPECT_EQ(outU32[1], 20u);
}

TEST(GainStage, FloatTypesAndUnhandledTypes)
{
    const float f[] = {0.75f};
    float outF[1];
    EXPECT_TRUE(applyGain(f, outF, 32, 2, 1, 2.0f));
    EXPECT_EQ(outF[0], 1.5f);
    const double d[] = {0.1};
    double outD[1];
    applyGain(d, outD, 64, 2, 1, 0.1f);
    EXPECT_EQ(outD[0], 0.1 * static_cast<double>(0.1f));
    int16_t untouched[1] = {7};
    EXPECT_FALSE(applyGain(untouched, untouched, 16, 0, 1, 2.0f));
    EXPECT_EQ(untouched[0], 7);
    EXPECT_FALSE(applyGain(f, outF, 20, 1, 1, 2.0f));
    EXPECT_TRUE(applyGain(f, outF, 16, 1, 0, 2.0f));
}

TEST(ByteOrder, SwapsBySampleSize)
{
    std::vector<uint8_t> b24 = bytes({1, 2, 3, 4, 5, 6});
    EXPECT_TRUE(swapByteOrder(b24.data(), 2, 24));
    EXPECT_EQ(b24, bytes({3, 2, 1, 6, 5, 4}));
    std::vector<uint8_t> b16 = bytes({1, 2, 3, 4});
    swapByteOrder(b16.data(), 2, 16);
    EXPECT_EQ(b16, bytes({2, 1, 4, 3}));
    std::vector<uint8_t> b32 = bytes({1, 2, 3, 4});
    swapByteOrder(b32.data(), 1, 32);
    EXPECT_EQ(b32, bytes({4, 3, 2, 1}));
    std::vector<uint8_t> b64 = bytes({1, 2, 3, 4, 5, 6, 7, 8});
    swapByteOrder(b64.data(), 1, 64);
    EXPECT_EQ(b64, bytes({8, 7, 6, 5, 4, 3, 2, 1}));
    std::vector<uint8_t> b8 = bytes({1, 2});
    EXPECT_TRUE(swapByteOrder(b8.data(), 2, 8));
    EXPECT_EQ(b8, bytes({1, 2}));
    std::vector<uint8_t> b48 = bytes({1, 2, 3, 4, 5, 6});
    EXPECT_FALSE(swapByteOrder(b48.data(), 1, 48));
    EXPECT_EQ(b48, bytes({1, 2, 3, 4, 5, 6}));

    std::vector<uint8_t> left = bytes({1, 2, 3, 4});
    std::vector<uint8_t> right = bytes({5, 6, 7, 8});
    void* channels[2] = {left.data(), right.data()};
    EXPECT_TRUE(swapByteOrderPerChannel(channels, 2, 2, 16));
    EXPECT_EQ(right, bytes({6, 5, 8, 7}));
    EXPECT_TRUE(swapByteOrderPerChannel(channels, 0, 2, 16));
    EXPECT_FALSE(swapByteOrderPerChannel(channels, 2, 2, 40));
}

TEST(FrameLayout, InterleavedBlocksAndBuffers)
{
    // 16-bit stereo, two frames: L0 R0 L1 R1.
    const std::vector<uint16_t> interleaved = {0x0A00, 0x0B00, 0x0A01, 0x0B01};
    std::vector<uint16_t> blocks(4);
    EXPECT_TRUE(convertFrameFormat(interleaved.data(), blocks.data(), 0, 1, 16, 2, 2));
    EXPECT_EQ(blocks, (std::vector<uint16_t>{0x0A00, 0x0A01, 0x0B00, 0x0B01}));
    std::vector<uint16_t> back(4);
    convertFrameFormat(blocks.data(), back.data(), 1, 0, 16, 2, 2);
    EXPECT_EQ(back, interleaved);

    std::vector<uint16_t> left(2);
    std::vector<uint16_t> right(2);
    void* buffers[2] = {left.data(), right.data()};
    convertFrameFormat(interleaved.data(), buffers, 0, 2, 16, 2, 2);
    EXPECT_EQ(left, (std::vector<uint16_t>{0x0A00, 0x0A01}));
    EXPECT_EQ(right, (std::vector<uint16_t>{0x0B00, 0x0B01}));
    std::vector<uint16_t> fromBuffers(4);
    convertFrameFormat(buffers, fromBuffers.data(), 2, 0, 16, 2, 2);
    EXPECT_EQ(fromBuffers, interleaved);
    convertFrameFormat(buffers, fromBuffers.data(), 2, 1, 16, 2, 2);
    EXPECT_EQ(fromBuffers, blocks);
    std::vector<uint16_t> l2(2), r2(2);
    void* buffers2[2] = {l2.data(), r2.data()};
    convertFrameFormat(blocks.data(), buffers2, 1, 2, 16, 2, 2);
    EXPECT_EQ(r2, right);

    // 24-bit, three channels, two frames: the interleaved round trip is exact.
    std::vector<uint8_t> packed(18);
    for (size_t i = 0; i < packed.size(); ++i)
        packed[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> channelBlocks(18);
    std::vector<uint8_t> again(18);
    convertFrameFormat(packed.data(), channelBlocks.data(), 0, 1, 24, 3, 2);
    EXPECT_EQ(std::vector<uint8_t>(channelBlocks.begin(), channelBlocks.begin() + 6), bytes({0, 1, 2, 9, 10, 11}));
    convertFrameFormat(channelBlocks.data(), again.data(), 1, 0, 24, 3, 2);
    EXPECT_EQ(again, packed);

    EXPECT_FALSE(convertFrameFormat(packed.data(), again.data(), 3, 0, 24, 3, 2));
    EXPECT_TRUE(convertFrameFormat(packed.data(), again.data(), 0, 1, 24, 0, 2));
}
