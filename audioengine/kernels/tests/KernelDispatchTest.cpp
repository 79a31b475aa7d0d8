// Choice of a build from a replayed feature word, per kernel order.
#include "audioengine/kernels/ConversionKernels.h"
#include "audioengine/kernels/InterpolationKernels.h"
#include "audioengine/kernels/SplitKernels.h"
#include "audioengine/kernels/tests/KernelTestSupport.h"
#include "foundation/thread/SimdFeatureWord.h"

#include <gtest/gtest.h>

using namespace Morvellan;
using namespace Morvellan::Kernels;
using namespace Morvellan::Kernels::Testing;

namespace {

const ConversionKernel kSixteenBit[] = {
    ConversionKernel::convertInt16ToFloat,          ConversionKernel::convertInt16SwappedToFloat,
    ConversionKernel::splitStereoInt16ToFloat,      ConversionKernel::splitStereoInt16SwappedToFloat,
    ConversionKernel::convertFloatToInt16,          ConversionKernel::convertFloatToInt16Swapped,
    ConversionKernel::convertInt16ToDouble,         ConversionKernel::convertInt16SwappedToDouble,
    ConversionKernel::splitStereoInt16ToDouble,     ConversionKernel::splitStereoInt16SwappedToDouble,
    ConversionKernel::convertDoubleToInt16,         ConversionKernel::convertDoubleToInt16Swapped};

const ConversionKernel kSameLayout24BitWriters[] = {
    ConversionKernel::convertFloatToInt24, ConversionKernel::convertDoubleToInt24,
    ConversionKernel::convertFloatToInt24Swapped, ConversionKernel::convertDoubleToInt24Swapped};

} // namespace

TEST(KernelDispatch, UnitCopiesStartFromTheProcessWord)
{
    EXPECT_EQ(conversionUnitSimdFeatureWord(), getSimdFeatureWord());
    EXPECT_EQ(splitUnitSimdFeatureWord(), getSimdFeatureWord());
    EXPECT_EQ(interpolationUnitSimdFeatureWord(), getSimdFeatureWord());
}

TEST(KernelDispatch, StandardOrderOnLowerLevels)
{
    struct Case
    {
        uint64_t word;
        KernelBuild expected;
    };
    const Case cases[] = {
        {bothHalves(0x07), KernelBuild::kSsse3},
        {bothHalves(0x03), KernelBuild::kSse2},
        {bothHalves(0x01), KernelBuild::kBaseline},
        {0, KernelBuild::kBaseline},
        {bothHalves(0x1f), KernelBuild::kSse42},
        {bothHalves(0x7f), KernelBuild::kAvx2},
        // Detected but masked off: absent.
        {0x7full | (0x03ull << 32), KernelBuild::kSse2},
        {0x7full | (0x3full << 32), KernelBuild::kSse42},
        {0x03ull | (0x7full << 32), KernelBuild::kSse2},
    };
    for (const Case& c : cases)
    {
        WordScope scope(conversionUnitSimdFeatureWord(), c.word);
        EXPECT_EQ(conversionKernelBuild(ConversionKernel::convertInt8ToFloat), c.expected) << std::hex << c.word;
        EXPECT_EQ(conversionKernelBuild(ConversionKernel::interleaveStereoFloatToInt16), c.expected) << std::hex << c.word;
    }
}

TEST(KernelDispatch, AllLevelsPickPerKernelOrder)
{
    const uint64_t all = bothHalves(0x7f);
    WordScope conversions(conversionUnitSimdFeatureWord(), all);
    WordScope splits(splitUnitSimdFeatureWord(), all);
    WordScope curves(interpolationUnitSimdFeatureWord(), all);
    for (ConversionKernel kernel : kSixteenBit)
        EXPECT_EQ(conversionKernelBuild(kernel), KernelBuild::kSsse3) << static_cast<int>(kernel);
    for (ConversionKernel kernel : kSameLayout24BitWriters)
        EXPECT_EQ(conversionKernelBuild(kernel), KernelBuild::kSsse3);
    EXPECT_EQ(conversionKernelBuild(ConversionKernel::convertInt24ToFloat), KernelBuild::kAvx2);
    EXPECT_EQ(conversionKernelBuild(ConversionKernel::convertInt32ToFloat), KernelBuild::kAvx2);
    EXPECT_EQ(conversionKernelBuild(ConversionKernel::interleaveStereoFloatToInt24), KernelBuild::kAvx2);
    EXPECT_EQ(splitKernelBuild(SplitKernel::splitVolRampFloat), KernelBuild::kSse2);
    EXPECT_EQ(splitKernelBuild(SplitKernel::splitVolRampDouble), KernelBuild::kSse2);
    EXPECT_EQ(splitKernelBuild(SplitKernel::splitVolCurveFloat), KernelBuild::kAvx2);
    EXPECT_EQ(splitKernelBuild(SplitKernel::splitVuDouble), KernelBuild::kAvx2);
    EXPECT_EQ(splitKernelBuild(SplitKernel::splitInPlaceFloat), KernelBuild::kAvx2);
    EXPECT_EQ(interpolationKernelBuild(InterpolationKernel::interpolateBreakpoints), KernelBuild::kAvx2);
}

TEST(KernelDispatch, SameLayout24BitWritersNeverRunAvx2OrSse42)
{
    for (uint32_t flags = 0; flags < 0x80; ++flags)
    {
        WordScope scope(conversionUnitSimdFeatureWord(), bothHalves(flags));
        for (ConversionKernel kernel : kSameLayout24BitWriters)
        {
            const KernelBuild build = conversionKernelBuild(kernel);
            EXPECT_NE(build, KernelBuild::kAvx2) << flags;
            EXPECT_NE(build, KernelBuild::kSse42) << flags;
        }
    }
}

TEST(KernelDispatch, OrdersWithoutTheFirstChoice)
{
    // SSE4.2 without SSSE3 (not a real processor, but the orders must still hold).
    EXPECT_EQ(pickKernelBuild(DispatchOrder::kSsse3First, 0x13), KernelBuild::kSse42);
    EXPECT_EQ(pickKernelBuild(DispatchOrder::kAvx2ThenSsse3, 0x17), KernelBuild::kSsse3);
    EXPECT_EQ(pickKernelBuild(DispatchOrder::kSse2First, 0x7d), KernelBuild::kAvx2);
    EXPECT_EQ(pickKernelBuild(DispatchOrder::kAvx2ThenSse2, 0x15), KernelBuild::kSse42);
    EXPECT_EQ(pickKernelBuild(DispatchOrder::kAvx2ThenSse2, 0x05), KernelBuild::kSsse3);
    EXPECT_EQ(pickKernelBuild(DispatchOrder::kSsse3ThenSse2, 0x51), KernelBuild::kBaseline);
    // The real processor levels of the selection table.
    const uint32_t levels[] = {0x7f, 0x1f, 0x07, 0x03, 0x00};
    const KernelBuild sse2First[] = {KernelBuild::kSse2, KernelBuild::kSse2, KernelBuild::kSse2, KernelBuild::kSse2,
                                     KernelBuild::kBaseline};
    const KernelBuild avx2ThenSse2[] = {KernelBuild::kAvx2, KernelBuild::kSse2, KernelBuild::kSse2,
                                        KernelBuild::kSse2, KernelBuild::kBaseline};
    const KernelBuild avx2ThenSsse3[] = {KernelBuild::kAvx2, KernelBuild::kSsse3, KernelBuild::kSsse3,
                                         KernelBuild::kSse2, KernelBuild::kBaseline};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(pickKernelBuild(DispatchOrder::kSse2First, levels[i]), sse2First[i]);
        EXPECT_EQ(pickKernelBuild(DispatchOrder::kAvx2ThenSse2, levels[i]), avx2ThenSse2[i]);
        EXPECT_EQ(pickKernelBuild(DispatchOrder::kAvx2ThenSsse3, levels[i]), avx2ThenSsse3[i]);
    }
}

TEST(KernelDispatch, EveryReplayedWordConvertsAlike)
{
    const int16_t samples[] = {16384, -32768, -1, 32767, 0, 1, 12345, -12345, 7, -8, 100};
    float expected[11];
    {
        WordScope scope(conversionUnitSimdFeatureWord(), 0);
        convertInt16ToFloat(samples, expected, 11, 0.5f);
    }
    for (uint32_t flags : {0x01u, 0x03u, 0x07u, 0x1fu, 0x7fu})
    {
        WordScope scope(conversionUnitSimdFeatureWord(), bothHalves(flags));
        float out[11];
        EXPECT_TRUE(convertInt16ToFloat(samples, out, 11, 0.5f));
        EXPECT_EQ(0, std::memcmp(out, expected, sizeof out)) << flags;
    }
    EXPECT_EQ(expected[0], 0.25f);
    EXPECT_EQ(expected[1], -0.5f);
}
