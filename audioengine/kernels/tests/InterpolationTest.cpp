// Curve rendering: the precise interpolation kernel, its companions and the two strategies.
#include "audioengine/kernels/InterpolationKernels.h"
#include "audioengine/kernels/PreciseInterpolation.h"
#include "audioengine/kernels/tests/KernelTestSupport.h"

#include <gtest/gtest.h>

using namespace Morvellan::Kernels;
using namespace Morvellan::Kernels::Testing;
using Morvellan::AudioEngine::NoInterpolation;
using Morvellan::AudioEngine::PreciseInterpolation;

TEST(PreciseInterpolationKernel, SegmentsStartAtTheirBreakpoints)
{
    struct Case
    {
        std::vector<int32_t> positions;
        std::vector<double> values;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {{0, 4}, {0.0, 1.0}, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {{0, 0, 3}, {5.0, 1.0, 4.0}, {1.0f, 2.0f, 3.0f, 4.0f}},
        {{7}, {0.5}, {0.5f}},
        {{10, 11, 13}, {2.0, 4.0, 0.0}, {2.0f, 4.0f, 2.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        for (int b = 0; b < 5; ++b)
        {
            std::vector<float> out(c.expected.size() + 1, -9.0f);
            EXPECT_TRUE(ORV_ALL_BUILDS(interpolateBreakpoints)[b](c.positions.data(), c.values.data(),
                                                                 static_cast<int32_t>(c.positions.size()), out.data()));
            EXPECT_EQ(std::vector<float>(out.begin(), out.end() - 1), c.expected) << kBuildNames[b];
            EXPECT_EQ(out.back(), -9.0f);
        }
    }
}

TEST(PreciseInterpolationKernel, LongSegmentsDoNotDrift)
{
    const int32_t positions[] = {0, 5000, 9000};
    const double values[] = {0.1, 0.1, 0.9};
    std::vector<float> reference(9001);
    for (int b = 0; b < 5; ++b)
    {
        std::vector<float> out(9001);
        ORV_ALL_BUILDS(interpolateBreakpoints)[b](positions, values, 3, out.data());
        for (int k = 0; k < 5000; ++k)
            ASSERT_EQ(out[k], 0.1f) << k;
        const double slope = (0.9 - 0.1) / 4000.0;
        for (int k = 0; k < 4000; ++k)
            ASSERT_EQ(out[5000 + k], static_cast<float>(0.1 + k * slope)) << k;
        EXPECT_EQ(out[9000], 0.9f);
    }
}

TEST(PreciseInterpolationKernel, Companions)
{
    for (int b = 0; b < 5; ++b)
    {
        float out[6];
        ORV_ALL_BUILDS(fillRampFloat)[b](5, out, 0.0f, 1.0f);
        EXPECT_EQ(std::vector<float>(out, out + 5), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
        ORV_ALL_BUILDS(fillRampDouble)[b](3, out, 1.0, 0.0);
        EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{1.0f, 0.5f, 0.0f}));
        out[0] = -9.0f;
        ORV_ALL_BUILDS(fillRampFloat)[b](0, out, 0.0f, 1.0f);
        EXPECT_EQ(out[0], -9.0f);
        const int32_t positions[] = {0, 2, 2, 4};
        const float values[] = {0.0f, 1.0f, 3.0f, 4.0f};
        ORV_ALL_BUILDS(interpolateFloatBreakpoints)[b](positions, values, 4, out);
        EXPECT_EQ(std::vector<float>(out, out + 5), (std::vector<float>{0.0f, 0.5f, 3.0f, 3.5f, 4.0f}));
    }
}

TEST(InterpolationStrategies, PreciseAndHeldCurves)
{
    const std::vector<int32_t> positions = {100, 102, 102, 105};
    const std::vector<double> values = {0.0, 1.0, 0.4, 0.1};
    std::vector<float> out(7, -9.0f);
    PreciseInterpolation precise;
    precise.interpolate(positions, values, out);
    EXPECT_EQ(out, (std::vector<float>{0.0f, 0.5f, 0.4f, static_cast<float>(0.4 + 1 * (-0.3 / 3)),
                                       static_cast<float>(0.4 + 2 * (-0.3 / 3)), 0.1f, -9.0f}));
    NoInterpolation held;
    std::fill(out.begin(), out.end(), -9.0f);
    held.interpolate(positions, values, out);
    EXPECT_EQ(out, (std::vector<float>{0.0f, 0.0f, 0.4f, 0.4f, 0.4f, 0.1f, -9.0f}));
    // An empty breakpoint list renders nothing.
    precise.interpolate({}, {}, out);
    held.interpolate({}, {}, out);
    EXPECT_EQ(out[0], 0.0f);
}
