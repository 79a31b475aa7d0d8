// Writing kernels: engine samples to stored formats with gain, clamping and rounding, in every build.
#include "audioengine/kernels/ConversionKernels.h"
#include "audioengine/kernels/tests/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Morvellan::Kernels;
using namespace Morvellan::Kernels::Testing;

namespace {

constexpr int kCopies = 11;

template <class S>
std::vector<S> repeated(std::initializer_list<S> pattern)
{
    std::vector<S> out;
    for (int i = 0; i < kCopies; ++i)
        out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
}

// Calls each build on the pattern repeated, and checks the stored bytes of every copy.
template <class Call>
void expectBytes(Call call, size_t perPattern, int bytesPerSample, const std::vector<uint8_t>& expected,
                 const char* what)
{
    const size_t count = perPattern * kCopies;
    for (int b = 0; b < 5; ++b)
    {
        std::vector<uint8_t> out(count * bytesPerSample + 4, 0xEE);
        call(b, out.data(), static_cast<int32_t>(count));
        for (size_t i = 0; i < count * bytesPerSample; ++i)
            ASSERT_EQ(out[i], expected[i % expected.size()]) << what << " " << kBuildNames[b] << " byte " << i;
        EXPECT_EQ(out[count * bytesPerSample], 0xEE) << what << " wrote past the count";
    }
}

std::vector<uint8_t> le16(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
    {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return out;
}

} // namespace

TEST(WritingKernels, Int16RoundsHalfAwayFromZeroAndClamps)
{
    const float half = 0x1p-16f;
    const float belowHalf = 0.4999999701976776f / 32768.0f; // largest float below 0.5, scaled
    const float belowBelow = 0.4999999403953552f / 32768.0f;
    auto source = repeated<float>({0.5f, 1.0f, -1.0f, half, -half, 1.5f, belowHalf, belowBelow, -belowHalf, 2.5f / 32768});
    const std::vector<uint8_t> expected = le16({16384, 32767, -32768, 1, -1, 32767, 1, 0, -1, 3});
    expectBytes([&](int b, uint8_t* out, int32_t n) { ORV_ALL_BUILDS(convertFloatToInt16)[b](source.data(), out, n, false, 1.0f); },
                10, 2, expected, "Int16");
    std::vector<double> wide(source.begin(), source.end());
    expectBytes([&](int b, uint8_t* out, int32_t n) { ORV_ALL_BUILDS(convertDoubleToInt16)[b](wide.data(), out, n, false, 1.0f); },
                10, 2, le16({16384, 32767, -32768, 1, -1, 32767, 0, 0, 0, 3}), "Int16 from double");
    for (const auto& build : ORV_ALL_BUILDS(convertFloatToInt16))
    {
        int16_t out[10];
        EXPECT_EQ(build(source.data(), out, 10, false, 1.0f), 1.5f);
        const float zeros[5] = {};
        EXPECT_EQ(build(const_cast<float*>(zeros), out, 5, false, 1.0f), 0.0f);
        EXPECT_EQ(build(source.data(), out, 0, false, 1.0f), -1.0f);
    }
    const float doubled[] = {0.75f, -0.75f};
    for (const auto& build : ORV_ALL_BUILDS(convertFloatToInt16Swapped))
    {
        uint8_t out[4];
        build(const_cast<float*>(doubled), out, 2, false, 2.0f);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 4), bytes({0x7F, 0xFF, 0x80, 0x00}));
    }
}

TEST(WritingKernels, EightBitFormatsTruncate)
{
    auto source = repeated<float>({0.99f, -1.0f, -0.999f, 1.0f, 0.0f, -2.0f});
    expectBytes([&](int b, uint8_t* out, int32_t n) { ORV_ALL_BUILDS(convertFloatToInt8)[b](source.data(), out, n, 1.0f); },
                6, 1, bytes({126, -128, -127, 127, 0, -128}), "Int8");
    auto unsignedSource = repeated<float>({0.999f, 0.99f, -1.0f, 0.0f, 1.0f, -0.5f});
    expectBytes([&](int b, uint8_t* out, int32_t n) { ORV_ALL_BUILDS(convertFloatToUInt8)[b](unsignedSource.data(), out, n, 1.0f); },
                6, 1, bytes({255, 254, 0, 128, 255, 64}), "UInt8");
    auto halfGain = repeated<double>({-1.0, 0.0, 1.0});
    expectBytes([&](int b, uint8_t* out, int32_t n) { ORV_ALL_BUILDS(convertDoubleToUInt8)[b](halfGain.data(), out, n, 0.5f); },
                3, 1, bytes({64, 128, 192}), "UInt8 gain 0.5");
}

TEST(WritingKernels, PackedTwentyFourBitsStoreThreeBytes)
{
    auto source = repeated<float>({1.0f, -1.0f, 0.5f, -0x1p-24f});
    expectBytes([&](int b, uint8_t* out, int32_t n) { ORV_ALL_BUILDS(convertFloatToInt24)[b](source.data(), out, n, false, 1.0f); },
                4, 3, bytes({0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF}), "Int24");
    auto wide = repeated<double>({1.0, -1.0, 0.5, -0x1p-24});
    expectBytes([&](int b, uint8_t* out, int32_t n) { ORV_ALL_BUILDS(convertDoubleToInt24Swapped)[b](wide.data(), out, n, false, 1.0f); },
                4, 3, bytes({0x7F, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x40, 0x00, 0x00, 0xFF, 0xFF, 0xFF}), "Int24Swapped");
}

TEST(WritingKernels, Int32WithShiftIsRightAligned)
{
    const float source[] = {1.0f, -1.0f, 0.5f, 3.0f};
    for (const auto& build : ORV_ALL_BUILDS(convertFloatToInt32))
    {
        int32_t out[4];
        EXPECT_EQ(build(const_cast<float*>(source), out, 4, false, 0, 1.0f), 3.0f);
        EXPECT_EQ(out[0], 0x7FFFFFFF);
        EXPECT_EQ(out[1], INT32_MIN);
        EXPECT_EQ(out[2], 0x40000000);
        build(const_cast<float*>(source), out, 4, false, 8, 1.0f);
        EXPECT_EQ(static_cast<uint32_t>(out[0]), 0x007FFFFFu);
        EXPECT_EQ(static_cast<uint32_t>(out[1]), 0xFF800000u);
        EXPECT_EQ(out[2], 0x00400000);
    }
    const double wide[] = {1.0, -1.0, 2147483646.4 / 2147483648.0};
    for (const auto& build : ORV_ALL_BUILDS(convertDoubleToInt32Swapped))
    {
        uint8_t out[12];
        build(const_cast<double*>(wide), out, 3, false, 0, 1.0f);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 12),
                  bytes({0x7F, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00, 0x7F, 0xFF, 0xFF, 0xFE}));
    }
}

TEST(WritingKernels, FloatTargetsDoNotClampButTheClippedWritersDo)
{
    const float source[] = {2.0f, -3.0f};
    for (const auto& build : ORV_ALL_BUILDS(convertFloatToFloatSwapped))
    {
        uint8_t out[8];
        EXPECT_EQ(build(source, out, 2, 1.0f), 3.0f);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 8), bytes({0x40, 0x00, 0x00, 0x00, 0xC0, 0x40, 0x00, 0x00}));
    }
    for (const auto& build : ORV_ALL_BUILDS(convertFloatToFloatClipped))
    {
        float out[2];
        float copy[2] = {2.0f, -3.0f};
        EXPECT_EQ(build(copy, out, 2, false, 1.0f), 3.0f);
        EXPECT_EQ(out[0], 1.0f);
        EXPECT_EQ(out[1], -1.0f);
    }
    const double wide[] = {0.1, 1e300};
    for (const auto& build : ORV_ALL_BUILDS(convertDoubleToFloat))
    {
        float out[2];
        build(wide, out, 2, 0.5f);
        EXPECT_EQ(out[0], 0.1f * 0.5f); // narrowed first, then scaled in float
        EXPECT_TRUE(std::isinf(out[1]));
    }
}

TEST(WritingKernels, ClearSourceLeavesPositiveZeros)
{
    for (int b = 0; b < 5; ++b)
    {
        float source[4] = {0.5f, -0.25f, -0.0f, 1.0f};
        int16_t out[4];
        ORV_ALL_BUILDS(convertFloatToInt16)[b](source, out, 4, true, 1.0f);
        EXPECT_EQ(out[0], 16384);
        for (float v : source)
            EXPECT_EQ(bitsOf(v), 0u);
        double wide[3] = {0.5, -1.0, 0.25};
        uint8_t packed[9];
        ORV_ALL_BUILDS(convertDoubleToInt24)[b](wide, packed, 3, true, 1.0f);
        for (double v : wide)
            EXPECT_EQ(bitsOf(v), 0u);
        float clipped[2] = {3.0f, -3.0f};
        float clippedOut[2];
        ORV_ALL_BUILDS(convertFloatToFloatSwappedClipped)[b](clipped, clippedOut, 2, true, 1.0f);
        EXPECT_EQ(bitsOf(clipped[0]), 0u);
    }
}

// A NaN sample used to become the most negative integer (a full-scale click); every integer writer of
// every build now stores silence for it: 0, or 128 in offset binary.
TEST(WritingKernels, NaNWritesZeroInEveryIntegerWriter)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> source(37, 0.25f);
    source[3] = nan;
    source[36] = -nan;
    std::vector<double> wide(source.begin(), source.end());
    auto check = [](const std::vector<uint8_t>& out, int bytesPerSample, int index, uint8_t zero) {
        for (int k = 0; k < bytesPerSample; ++k)
            EXPECT_EQ(out[index * bytesPerSample + k], zero) << "sample " << index;
    };
    for (int b = 0; b < 5; ++b)
    {
        std::vector<uint8_t> out(37 * 4);
        std::vector<float> s = source;
        std::vector<double> w = wide;
        ORV_ALL_BUILDS(convertFloatToInt8)[b](s.data(), out.data(), 37, 1.0f);
        check(out, 1, 3, 0), check(out, 1, 36, 0);
        ORV_ALL_BUILDS(convertDoubleToUInt8)[b](w.data(), out.data(), 37, 1.0f);
        check(out, 1, 3, 128), check(out, 1, 36, 128);
        ORV_ALL_BUILDS(convertFloatToInt16Swapped)[b](s.data(), out.data(), 37, false, 1.0f);
        check(out, 2, 3, 0), check(out, 2, 36, 0);
        ORV_ALL_BUILDS(convertDoubleToInt16)[b](w.data(), out.data(), 37, false, 1.0f);
        check(out, 2, 3, 0), check(out, 2, 36, 0);
        ORV_ALL_BUILDS(convertFloatToInt24)[b](s.data(), out.data(), 37, false, 1.0f);
        check(out, 3, 3, 0), check(out, 3, 36, 0);
        ORV_ALL_BUILDS(convertDoubleToInt24Swapped)[b](w.data(), out.data(), 37, false, 1.0f);
        check(out, 3, 3, 0), check(out, 3, 36, 0);
        ORV_ALL_BUILDS(convertFloatToInt32)[b](s.data(), out.data(), 37, false, 0, 1.0f);
        check(out, 4, 3, 0), check(out, 4, 36, 0);
        ORV_ALL_BUILDS(convertDoubleToInt32Swapped)[b](w.data(), out.data(), 37, false, 8, 1.0f);
        check(out, 4, 3, 0), check(out, 4, 36, 0);
        ORV_ALL_BUILDS(interleaveStereoFloatToInt16)[b](s.data(), s.data() + 1, out.data(), 36, 1.0f, 1.0f);
        check(out, 2, 6, 0);
        ORV_ALL_BUILDS(mixDualMonoFloatToInt24)[b](s.data(), s.data(), out.data(), out.data() + 60, 20, 1.0f, 1.0f);
        check(out, 3, 3, 0);
    }
}

TEST(WritingKernels, StereoInterleave)
{
    const float left[] = {1.0f, 0.5f};
    const float right[] = {-1.0f, 0.0f};
    for (int b = 0; b < 5; ++b)
    {
        uint8_t out[12];
        EXPECT_TRUE(ORV_ALL_BUILDS(interleaveStereoFloatToInt24)[b](left, right, out, 1, 1.0f, 1.0f));
        EXPECT_EQ(std::vector<uint8_t>(out, out + 6), bytes({0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80}));
        ORV_ALL_BUILDS(interleaveStereoFloatToInt16Swapped)[b](left + 1, right + 1, out, 1, 1.0f, 1.0f);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 4), bytes({0x40, 0x00, 0x00, 0x00}));
        const double dl[] = {-1.0};
        const double dr[] = {1.0};
        ORV_ALL_BUILDS(interleaveStereoDoubleToUInt8)[b](dl, dr, out, 1, 1.0f, 1.0f);
        EXPECT_EQ(out[0], 0x00);
        EXPECT_EQ(out[1], 0xFF);
        float floats[4];
        ORV_ALL_BUILDS(interleaveStereoFloatToFloat)[b](left, right, floats, 2, 2.0f, 1.0f);
        EXPECT_EQ(floats[0], 2.0f); // no clamping
        EXPECT_EQ(floats[1], -1.0f);
        EXPECT_EQ(floats[2], 1.0f);
    }
}

TEST(WritingKernels, MixesOfTwoChannels)
{
    const float left[] = {0.5f, 1.0f};
    const float right[] = {0.25f, 1.0f};
    for (int b = 0; b < 5; ++b)
    {
        float mono[2];
        EXPECT_EQ(ORV_ALL_BUILDS(mixMonoFloatToFloat)[b](left, right, mono, 2, 1.0f, 1.0f), 2.0f);
        EXPECT_EQ(mono[0], 0.75f);
        EXPECT_EQ(mono[1], 2.0f);
        float first[2];
        float second[2];
        EXPECT_EQ(ORV_ALL_BUILDS(mixDualMonoFloatToFloat)[b](left, right, first, second, 2, 1.0f, 1.0f), 2.0f);
        EXPECT_EQ(first[1], 1.0f);
        EXPECT_EQ(second[1], 1.0f);
        int16_t a[2];
        int16_t c[2];
        EXPECT_EQ(ORV_ALL_BUILDS(mixDualMonoFloatToInt16)[b](left, right, a, c, 2, 1.0f, -1.0f), 0.25f);
        EXPECT_EQ(a[0], 8192);
        EXPECT_EQ(c[0], 8192);
        EXPECT_EQ(a[1], 0);
        uint8_t u[2];
        uint8_t v[2];
        EXPECT_EQ(ORV_ALL_BUILDS(mixDualMonoDoubleToUInt8)[b](nullptr, nullptr, u, v, 0, 1.0f, 1.0f), -1.0f / 128);
    }
}
