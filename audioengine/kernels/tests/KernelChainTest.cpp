// A record-and-monitor chain through the kernels: interleaved big-endian 24-bit stereo split to float,
// ramped into eight destinations, metered, scaled by a rendered volume curve and interleaved to 16 bits.
// Every build, and the dispatch functions, must equal a plain model of the chain and allocate nothing.
#include "audioengine/kernels/ConversionKernels.h"
#include "audioengine/kernels/InterpolationKernels.h"
#include "audioengine/kernels/SplitKernels.h"
#include "audioengine/kernels/tests/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>

#if !defined(__SANITIZE_ADDRESS__)
// Counts allocations while a chain runs (the sanitizer build brings its own allocator).
extern "C" void* __libc_malloc(size_t size);
namespace {
std::atomic<bool> countAllocations{false};
std::atomic<int> allocations{0};
} // namespace
extern "C" void* malloc(size_t size)
{
    if (countAllocations.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
#define ORV_COUNTS_ALLOCATIONS 1
#endif

using namespace Morvellan::Kernels;
using namespace Morvellan::Kernels::Testing;

namespace {

constexpr int kFrames = 512;
constexpr int kRamp = 64;
constexpr int kSplits = 8;

struct ChainKernels
{
    decltype(&buildBaseline::splitStereoInt24SwappedToFloat) split;
    decltype(&buildBaseline::splitVolRampFloat) ramp;
    decltype(&buildBaseline::splitVuFloat) meter;
    decltype(&buildBaseline::interpolateBreakpoints) curve;
    decltype(&buildBaseline::splitVolCurveFloat) scale;
    decltype(&buildBaseline::interleaveStereoFloatToInt16) interleave;
};

#define ORV_CHAIN_OF(ns) \
    ChainKernels{&ns::splitStereoInt24SwappedToFloat, &ns::splitVolRampFloat, &ns::splitVuFloat, \
                 &ns::interpolateBreakpoints, &ns::splitVolCurveFloat, &ns::interleaveStereoFloatToInt16}

// Every buffer of the chain, allocated before it runs.
struct ChainState
{
    ChainState() : input(6 * kFrames), output(4 * kFrames)
    {
        for (int f = 0; f < kFrames; ++f)
        {
            for (int c = 0; c < 2; ++c)
            {
                const double phase = 0.013 * f * (c + 1);
                int32_t v = static_cast<int32_t>(std::lround(std::sin(phase) * (c ? 6000000.0 : 8388607.0)));
                if (f == 100 + c)
                    v = -8388608;
                uint8_t* p = &input[6 * f + 3 * c];
                p[0] = static_cast<uint8_t>(v >> 16);
                p[1] = static_cast<uint8_t>(v >> 8);
                p[2] = static_cast<uint8_t>(v);
            }
        }
        for (int c = 0; c < 2; ++c)
            for (int d = 0; d < kSplits; ++d)
                destinationPointers[c][d] = splits[c][d];
    }
    std::vector<uint8_t> input;
    alignas(32) float channel[2][kFrames];
    alignas(32) float mainOut[2][kFrames];
    alignas(32) float monitor[2][kFrames];
    alignas(32) float splits[2][kSplits][kFrames];
    float* destinationPointers[2][kSplits];
    float curve[kFrames];
    std::atomic<float> vu[2] = {0.0f, 0.0f};
    std::vector<uint8_t> output;
};

const float kGains[kSplits] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 0.125f, 2.0f};
const float kIncrements[kSplits] = {1.0f / kRamp, 0.0f, -0.5f / kRamp, 0.0f, 0.001f, -0.002f, 0.0f, -1.0f / kRamp};
const int32_t kPositions[] = {0, 200, 200, kFrames - 1};
const double kValues[] = {1.0, 0.5, 0.25, 0.8};

// Real-time section: nothing here may allocate.
void runChain(const ChainKernels& k, ChainState& s)
{
    k.split(s.input.data(), s.channel[0], s.channel[1], kFrames, 1.0f, 0.8f);
    for (int c = 0; c < 2; ++c)
    {
        k.ramp(kFrames, kRamp, s.channel[c], s.mainOut[c], s.destinationPointers[c], kGains, 0.0f, 1.0f / kRamp,
               kIncrements, kSplits);
        k.meter(kFrames, 0, s.mainOut[c], s.monitor[c], nullptr, nullptr, nullptr, 0, &s.vu[c]);
    }
    k.curve(kPositions, kValues, 4, s.curve);
    for (int c = 0; c < 2; ++c)
    {
        float gains[1] = {1.0f};
        const float increments[1] = {0.0f};
        k.scale(kFrames, 0, s.monitor[c], s.curve, s.monitor[c], nullptr, gains, increments, 0);
    }
    k.interleave(s.monitor[0], s.monitor[1], s.output.data(), kFrames, 1.0f, 1.0f);
}

// The plain model of every step, one sample at a time.
void runModel(ChainState& s)
{
    for (int f = 0; f < kFrames; ++f)
    {
        for (int c = 0; c < 2; ++c)
        {
            const uint8_t* p = &s.input[6 * f + 3 * c];
            const int32_t v = static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8)) >> 8;
            const float gain = c ? 0.8f : 1.0f;
            s.channel[c][f] = (gain * 0x1p-23f) * static_cast<float>(v);
        }
    }
    for (int c = 0; c < 2; ++c)
    {
        float peak = 0.0f;
        for (int f = 0; f < kFrames; ++f)
        {
            const float x = s.channel[c][f];
            const int g = f < kRamp ? f + 1 : kRamp;
            for (int d = 0; d < kSplits; ++d)
                s.splits[c][d][f] = (kGains[d] + kIncrements[d] * static_cast<float>(g)) * x;
            const float y = (0.0f + (1.0f / kRamp) * static_cast<float>(g)) * x;
            s.mainOut[c][f] = y;
            s.monitor[c][f] = y;
            peak = std::fabs(y) > peak ? std::fabs(y) : peak;
        }
        s.vu[c] = peak;
    }
    int cursor = 0;
    for (int i = 0; i < 3; ++i)
    {
        const int n = kPositions[i + 1] - kPositions[i];
        for (int j = 0; j < n; ++j)
            s.curve[cursor++] = static_cast<float>(kValues[i] + j * ((kValues[i + 1] - kValues[i]) / n));
    }
    s.curve[cursor] = static_cast<float>(kValues[3]);
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < kFrames; ++f)
            s.monitor[c][f] = s.curve[f] * s.monitor[c][f];
    for (int f = 0; f < kFrames; ++f)
    {
        for (int c = 0; c < 2; ++c)
        {
            const float x = s.monitor[c][f] * 32768.0f;
            int32_t v = x >= 32767.0f ? 32767 : x < -32768.0f ? -32768 : static_cast<int32_t>(x >= 0 ? x + 0.5f : x - 0.5f);
            s.output[4 * f + 2 * c] = static_cast<uint8_t>(v);
            s.output[4 * f + 2 * c + 1] = static_cast<uint8_t>(v >> 8);
        }
    }
}

void expectSame(const ChainState& a, const ChainState& b, const char* what)
{
    EXPECT_EQ(a.output, b.output) << what;
    EXPECT_EQ(0, std::memcmp(a.splits, b.splits, sizeof a.splits)) << what;
    EXPECT_EQ(0, std::memcmp(a.curve, b.curve, sizeof a.curve)) << what;
    EXPECT_EQ(a.vu[0].load(), b.vu[0].load()) << what;
    EXPECT_EQ(a.vu[1].load(), b.vu[1].load()) << what;
}

ChainKernels dispatched()
{
    return ChainKernels{&splitStereoInt24SwappedToFloat, &splitVolRampFloat, &splitVuFloat,
                        &interpolateBreakpoints, &splitVolCurveFloat, &interleaveStereoFloatToInt16};
}

} // namespace

TEST(KernelChain, EveryBuildEqualsTheModelWithoutAllocating)
{
    auto model = std::make_unique<ChainState>();
    runModel(*model);
    EXPECT_GT(model->vu[0].load(), 0.9f);
    const ChainKernels builds[5] = {ORV_CHAIN_OF(buildBaseline), ORV_CHAIN_OF(buildSse2), ORV_CHAIN_OF(buildSsse3),
                                    ORV_CHAIN_OF(buildSse42), ORV_CHAIN_OF(buildAvx2)};
    for (int b = 0; b < 5; ++b)
    {
        auto state = std::make_unique<ChainState>();
#ifdef ORV_COUNTS_ALLOCATIONS
        allocations = 0;
        countAllocations = true;
#endif
        runChain(builds[b], *state);
#ifdef ORV_COUNTS_ALLOCATIONS
        countAllocations = false;
        EXPECT_EQ(allocations.load(), 0) << kBuildNames[b];
#endif
        expectSame(*state, *model, kBuildNames[b]);
    }
    // Through the dispatch functions, at each replayed processor level.
    for (uint32_t flags : {0x00u, 0x03u, 0x07u, 0x1fu, 0x7fu})
    {
        WordScope conversions(conversionUnitSimdFeatureWord(), bothHalves(flags));
        WordScope splits(splitUnitSimdFeatureWord(), bothHalves(flags));
        WordScope curves(interpolationUnitSimdFeatureWord(), bothHalves(flags));
        auto state = std::make_unique<ChainState>();
#ifdef ORV_COUNTS_ALLOCATIONS
        allocations = 0;
        countAllocations = true;
#endif
        runChain(dispatched(), *state);
#ifdef ORV_COUNTS_ALLOCATIONS
        countAllocations = false;
        EXPECT_EQ(allocations.load(), 0) << flags;
#endif
        expectSame(*state, *model, "dispatch");
    }
}
