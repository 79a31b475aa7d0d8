// Reading kernels: stored formats to float and double engine samples, in every build.
#include "audioengine/kernels/ConversionKernels.h"
#include "audioengine/kernels/tests/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Morvellan::Kernels;
using namespace Morvellan::Kernels::Testing;

namespace {

// Repeats one stored sample pattern so that each build's vector loop and its scalar tail both see it.
std::vector<uint8_t> repeated(const std::vector<uint8_t>& pattern, int copies)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < copies; ++i)
        out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
}

constexpr int kCopies = 13; // 13 x pattern: vector blocks plus a remainder in every build

template <class Builds, class D>
void expectReads(const Builds& builds, const std::vector<uint8_t>& pattern, int perPattern,
                 const std::vector<D>& expected, float gain, const char* what)
{
    const std::vector<uint8_t> source = repeated(pattern, kCopies);
    const int count = perPattern * kCopies;
    for (int b = 0; b < 5; ++b)
    {
        std::vector<D> out(count + 1, D(-7));
        EXPECT_TRUE(builds[b](source.data(), out.data(), count, gain));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(bitsOf(out[i]), bitsOf(expected[i % perPattern])) << what << " " << kBuildNames[b] << " " << i;
        EXPECT_EQ(out[count], D(-7)) << what << " wrote past the count";
    }
}

} // namespace

TEST(ReadingKernels, IntegerFormatsAtUnityGain)
{
    expectReads(ORV_ALL_BUILDS(convertInt16ToFloat), bytes({0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40}), 3,
                std::vector<float>{-1.0f, 0.999969482421875f, 0.5f}, 1.0f, "Int16");
    expectReads(ORV_ALL_BUILDS(convertInt16SwappedToDouble), bytes({0x80, 0x00, 0x7F, 0xFF, 0xFF, 0xFF}), 3,
                std::vector<double>{-1.0, 0.999969482421875, -1.0 / 32768}, 1.0f, "Int16Swapped");
    expectReads(ORV_ALL_BUILDS(convertUInt8ToFloat), bytes({0, 128, 255}), 3,
                std::vector<float>{-1.0f, 0.0f, 0.9921875f}, 1.0f, "UInt8");
    expectReads(ORV_ALL_BUILDS(convertInt8ToDouble), bytes({0x80, 0x7F, 0x00}), 3,
                std::vector<double>{-1.0, 127.0 / 128, 0.0}, 1.0f, "Int8");
    expectReads(ORV_ALL_BUILDS(convertInt24ToFloat), bytes({0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x00}),
                3, std::vector<float>{-1.0f, 8388607.0f / 8388608.0f, 1.0f / 8388608.0f}, 1.0f, "Int24");
    expectReads(ORV_ALL_BUILDS(convertInt24SwappedToDouble),
                bytes({0x80, 0x00, 0x00, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}), 3,
                std::vector<double>{-1.0, 8388607.0 / 8388608.0, -2.0 / 8388608.0}, 1.0f, "Int24Swapped");
}

TEST(ReadingKernels, GainScalesBeforeTheSample)
{
    expectReads(ORV_ALL_BUILDS(convertInt24ToDouble), bytes({0x00, 0x00, 0x80, 0x00, 0x00, 0x40}), 2,
                std::vector<double>{-0.5, 0.25}, 0.5f, "Int24 gain 0.5");
    expectReads(ORV_ALL_BUILDS(convertUInt8ToDouble), bytes({0, 128, 192}), 3,
                std::vector<double>{-2.0, 0.0, 1.0}, 2.0f, "UInt8 gain 2");
}

TEST(ReadingKernels, Int32FullScaleAndShift)
{
    const auto word = [](uint32_t v) {
        return bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
    };
    std::vector<uint8_t> pattern = word(0x7FFFFFFF);
    const std::vector<uint8_t> minimum = word(0x80000000);
    pattern.insert(pattern.end(), minimum.begin(), minimum.end());
    for (const auto& build : ORV_ALL_BUILDS(convertInt32ToFloat))
    {
        float out[2];
        build(pattern.data(), out, 2, 0, 1.0f);
        EXPECT_EQ(out[0], 1.0f); // the integer rounds to 2^31 as a float
        EXPECT_EQ(out[1], -1.0f);
    }
    for (const auto& build : ORV_ALL_BUILDS(convertInt32ToDouble))
    {
        double out[2];
        build(pattern.data(), out, 2, 0, 1.0f);
        EXPECT_EQ(out[0], 0.99999999953433871269);
        EXPECT_EQ(out[1], -1.0);
    }
    // Shift 8: the top byte is discarded, the low 24 bits read against full scale.
    std::vector<uint8_t> shifted;
    for (uint32_t top : {0x00u, 0x12u, 0xFFu, 0x80u, 0x7Fu})
    {
        const std::vector<uint8_t> w = word((top << 24) | 0x800000u);
        shifted.insert(shifted.end(), w.begin(), w.end());
    }
    shifted = repeated(shifted, 7);
    for (const auto& build : ORV_ALL_BUILDS(convertInt32ToFloat))
    {
        std::vector<float> out(35);
        build(shifted.data(), out.data(), 35, 8, 0.5f);
        for (float v : out)
            EXPECT_EQ(v, -0.5f);
    }
    std::vector<uint8_t> swapped(shifted.rbegin(), shifted.rend());
    for (const auto& build : ORV_ALL_BUILDS(convertInt32SwappedToDouble))
    {
        std::vector<double> out(35);
        build(swapped.data(), out.data(), 35, 8, 1.0f);
        for (double v : out)
            EXPECT_EQ(v, -1.0);
    }
}

TEST(ReadingKernels, FloatAtUnityGainIsABitCopy)
{
    const uint32_t patterns[] = {0x7FC01234u, 0x80000000u, 0x00000001u, 0xFFA00001u, 0x3F800000u, 0x7F7FFFFFu};
    std::vector<uint32_t> source;
    for (int i = 0; i < 9; ++i)
        source.insert(source.end(), std::begin(patterns), std::end(patterns));
    const int count = static_cast<int>(source.size());
    for (const auto& build : ORV_ALL_BUILDS(convertFloatToFloat))
    {
        std::vector<uint32_t> out(count);
        build(source.data(), reinterpret_cast<float*>(out.data()), count, 1.0f);
        EXPECT_EQ(out, source);
        std::vector<float> doubled(count);
        const float values[] = {0.25f, -3.0f, 1e-40f};
        build(values, doubled.data(), 3, 2.0f);
        EXPECT_EQ(doubled[0], 0.5f);
        EXPECT_EQ(doubled[1], -6.0f);
        EXPECT_EQ(doubled[2], values[2] * 2.0f); // subnormals are not flushed
    }
    for (const auto& build : ORV_ALL_BUILDS(convertFloatSwappedToFloat))
    {
        const uint8_t big[] = {0x3F, 0x80, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00};
        float out[2];
        build(big, out, 2, 0.5f);
        EXPECT_EQ(out[0], 0.5f);
        EXPECT_EQ(out[1], -1.0f);
    }
}

TEST(ReadingKernels, CountOfZeroOrLessWritesNothing)
{
    const uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    float out[4] = {9, 9, 9, 9};
    double left[2] = {9, 9};
    double right[2] = {9, 9};
    for (int b = 0; b < 5; ++b)
    {
        EXPECT_TRUE(ORV_ALL_BUILDS(convertInt16ToFloat)[b](source, out, 0, 1.0f));
        EXPECT_TRUE(ORV_ALL_BUILDS(convertInt24ToFloat)[b](source, out, -3, 1.0f));
        EXPECT_TRUE(ORV_ALL_BUILDS(splitStereoInt8ToDouble)[b](source, left, right, -1, 1.0f, 1.0f));
    }
    EXPECT_EQ(out[0], 9.0f);
    EXPECT_EQ(left[0], 9.0);
    EXPECT_EQ(right[0], 9.0);
}

TEST(ReadingKernels, StereoSplitWithAGainPerChannel)
{
    const int16_t frames[] = {16384, -32768, -1, 32767};
    for (const auto& build : ORV_ALL_BUILDS(splitStereoInt16ToFloat))
    {
        float left[2];
        float right[2];
        EXPECT_TRUE(build(frames, left, right, 2, 1.0f, 0.5f));
        EXPECT_EQ(left[0], 0.5f);
        EXPECT_EQ(left[1], -0.000030517578125f);
        EXPECT_EQ(right[0], -0.5f);
        EXPECT_EQ(right[1], 0.4999847412109375f);
    }
    const float stereo[] = {0.25f, -0.75f, 1.5f, 3.0f};
    for (const auto& build : ORV_ALL_BUILDS(splitStereoFloatToDouble))
    {
        double left[2];
        double right[2];
        build(stereo, left, right, 2, 1.0f, 2.0f);
        EXPECT_EQ(left[1], 1.5);
        EXPECT_EQ(right[0], -1.5);
    }
}

// Overlapping buffers give the result of the plain loop over increasing indices.
TEST(ReadingKernels, OverlapKeepsTheInOrderResult)
{
    for (const auto& build : ORV_ALL_BUILDS(splitStereoFloatToFloat))
    {
        for (float gain : {1.0f, 0.5f})
        {
            std::vector<float> buffer(2 * 37);
            for (size_t i = 0; i < buffer.size(); ++i)
                buffer[i] = static_cast<float>(i) * (i % 2 ? -1.0f : 1.0f);
            const std::vector<float> original = buffer;
            std::vector<float> right(37);
            build(buffer.data(), buffer.data(), right.data(), 37, gain, gain);
            for (int f = 0; f < 37; ++f)
            {
                EXPECT_EQ(buffer[f], original[2 * f] * gain) << f;
                EXPECT_EQ(right[f], original[2 * f + 1] * gain) << f;
            }
        }
    }
    for (const auto& build : ORV_ALL_BUILDS(convertFloatToFloat))
    {
        for (float gain : {1.0f, 2.0f})
        {
            // Destination one sample ahead of the source: the in-order loop carries sample 0 forward.
            std::vector<float> buffer(40);
            for (size_t i = 0; i < buffer.size(); ++i)
                buffer[i] = static_cast<float>(i + 1);
            build(buffer.data(), buffer.data() + 1, 39, gain);
            float expected = 1.0f;
            for (int i = 1; i < 40; ++i)
            {
                expected *= gain;
                EXPECT_EQ(buffer[i], expected) << i;
            }
        }
    }
    for (const auto& build : ORV_ALL_BUILDS(convertInt16ToFloat))
    {
        // In place: the float destination overwrites the 16-bit source it has already read.
        std::vector<float> buffer(64);
        int16_t* samples = reinterpret_cast<int16_t*>(buffer.data());
        for (int i = 0; i < 64; ++i)
            samples[i] = static_cast<int16_t>(i * 256 - 8192);
        // Reference: the plain loop on a copy of the same memory.
        std::vector<float> reference(buffer);
        int16_t* refSamples = reinterpret_cast<int16_t*>(reference.data());
        for (int i = 0; i < 64; ++i)
        {
            int16_t v;
            std::memcpy(&v, refSamples + i, 2);
            reference[i] = static_cast<float>(v) * (1.0f / 32768.0f);
        }
        build(buffer.data(), buffer.data(), 64, 1.0f);
        EXPECT_EQ(0, std::memcmp(buffer.data(), reference.data(), 64 * sizeof(float)));
    }
    for (const auto& build : ORV_ALL_BUILDS(splitStereoInt24SwappedToFloat))
    {
        // Left plane over the packed source: each frame's six bytes are read before its float is written.
        std::vector<float> buffer(80);
        uint8_t* bytes = reinterpret_cast<uint8_t*>(buffer.data());
        for (int i = 0; i < 6 * 40; ++i)
            bytes[i] = static_cast<uint8_t>(i * 37 + 11);
        std::vector<float> reference(buffer);
        std::vector<float> referenceRight(40);
        uint8_t* refBytes = reinterpret_cast<uint8_t*>(reference.data());
        auto sample = [&](int index) {
            const uint8_t* p = refBytes + 3 * index;
            return static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8)) >> 8;
        };
        for (int f = 0; f < 40; ++f)
        {
            // The plain loop: left written before the right sample of the same frame is read.
            const float left = (0.5f / 8388608.0f) * static_cast<float>(sample(2 * f));
            std::memcpy(refBytes + 4 * f, &left, 4);
            referenceRight[f] = (1.0f / 8388608.0f) * static_cast<float>(sample(2 * f + 1));
        }
        std::vector<float> right(40);
        build(buffer.data(), buffer.data(), right.data(), 40, 0.5f, 1.0f);
        EXPECT_EQ(0, std::memcmp(buffer.data(), reference.data(), 40 * sizeof(float)));
        EXPECT_EQ(right, referenceRight);
    }
}
