// The operators' split kernels: volume ramp, in place, volume curve and VU, in every build.
#include "audioengine/kernels/SplitKernels.h"
#include "audioengine/kernels/VuPeaks.h"
#include "audioengine/kernels/tests/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace Morvellan::Kernels;
using namespace Morvellan::Kernels::Testing;

namespace {

constexpr int kFrames = 100;

std::vector<float> signal(int frames, float scale = 1.0f)
{
    std::vector<float> out(frames);
    for (int f = 0; f < frames; ++f)
        out[f] = scale * std::sin(0.37f * static_cast<float>(f)) * 0.9f + 0.01f;
    return out;
}

// The gain of ramp frame f: start + increment x (f + 1), formed the same way in every build.
float rampGain(float start, float increment, int frame)
{
    return start + increment * static_cast<float>(frame + 1);
}

struct Channels
{
    explicit Channels(int count) : buffers(count, std::vector<float>(kFrames, -9.0f))
    {
        for (auto& b : buffers)
            pointers.push_back(b.data());
    }
    std::vector<std::vector<float>> buffers;
    std::vector<float*> pointers;
};

} // namespace

TEST(SplitVolRamp, FadeInPlace)
{
    const float increment = 1.0f / 64.0f;
    for (const auto& build : ORV_ALL_BUILDS(splitVolRampFloat))
    {
        std::vector<float> buffer = signal(kFrames);
        const std::vector<float> original = buffer;
        EXPECT_TRUE(build(kFrames, 64, buffer.data(), buffer.data(), nullptr, nullptr, 0.0f, increment, nullptr, 0));
        EXPECT_EQ(buffer[0], original[0] / 64.0f);
        EXPECT_EQ(buffer[63], original[63]);
        for (int f = 0; f < kFrames; ++f)
        {
            const float gain = f < 64 ? rampGain(0.0f, increment, f) : 1.0f;
            EXPECT_EQ(buffer[f], gain * original[f]) << f;
        }
        // Fade-out: the reached gain holds after the ramp.
        std::vector<float> out(kFrames);
        build(kFrames, 64, original.data(), out.data(), nullptr, nullptr, 1.0f, -increment, nullptr, 0);
        EXPECT_EQ(out[80], rampGain(1.0f, -increment, 63) * original[80]);
        // Increment 0: a scaled copy, whatever R is.
        build(kFrames, 64, original.data(), out.data(), nullptr, nullptr, 0.5f, 0.0f, nullptr, 0);
        for (int f = 0; f < kFrames; ++f)
            EXPECT_EQ(out[f], 0.5f * original[f]);
    }
}

TEST(SplitVolRamp, DestinationsRampOrHoldTheirGains)
{
    const std::vector<float> source = signal(kFrames);
    const float gains[3] = {0.5f, 0.25f, 2.0f};
    const float increments[3] = {0.0f, 0.01f, 0.0f};
    const float still[3] = {0.0f, 0.0f, 0.0f};
    for (const auto& build : ORV_ALL_BUILDS(splitVolRampFloat))
    {
        Channels d(3);
        std::vector<float> main(kFrames);
        build(kFrames, 32, source.data(), main.data(), d.pointers.data(), gains, 1.0f, -1.0f / 32, increments, 3);
        for (int f = 0; f < kFrames; ++f)
        {
            EXPECT_EQ(d.buffers[0][f], 0.5f * source[f]);
            EXPECT_EQ(d.buffers[2][f], 2.0f * source[f]);
            const float g1 = f < 32 ? rampGain(0.25f, 0.01f, f) : rampGain(0.25f, 0.01f, 31);
            EXPECT_EQ(d.buffers[1][f], g1 * source[f]) << f;
        }
        // No destination ramps: the main gain still does.
        build(kFrames, 32, source.data(), main.data(), d.pointers.data(), gains, 0.0f, 1.0f / 32, still, 3);
        EXPECT_EQ(d.buffers[1][5], 0.25f * source[5]);
        EXPECT_EQ(main[5], rampGain(0.0f, 1.0f / 32, 5) * source[5]);
        // R = 0: start gains everywhere.
        build(kFrames, 0, source.data(), main.data(), d.pointers.data(), gains, 0.75f, 1.0f, increments, 3);
        EXPECT_EQ(d.buffers[1][0], 0.25f * source[0]);
        EXPECT_EQ(main[99], 0.75f * source[99]);
    }
}

TEST(SplitVolRamp, DoubleInstanceWidensTheFloatGains)
{
    const double source[4] = {1.0, -1.0, 0.5, 2.0};
    const float gains[1] = {0.1f};
    const float increments[1] = {0.0f};
    for (const auto& build : ORV_ALL_BUILDS(splitVolRampDouble))
    {
        double destination[4];
        double main[4];
        double* destinations[1] = {destination};
        build(4, 0, source, main, destinations, gains, 0.1, 0.0, increments, 1);
        EXPECT_EQ(destination[0], 0.100000001490116119384765625);
        EXPECT_EQ(main[0], 0.1); // the main gain is a double and used unchanged
        EXPECT_EQ(main[3], 0.2);
    }
}

TEST(SplitInPlace, ListOrderAndTheSourceAsDestination)
{
    for (const auto& build : ORV_ALL_BUILDS(splitInPlaceFloat))
    {
        std::vector<float> source = signal(kFrames);
        const std::vector<float> original = source;
        Channels d(2);
        // N = 0 writes nothing.
        EXPECT_TRUE(build(kFrames, 0, source.data(), d.pointers.data(), nullptr, nullptr, 0));
        EXPECT_EQ(d.buffers[0][0], -9.0f);
        // The same buffer listed twice: the later entry wins. The source as a destination: it is
        // scaled in place while the others see the samples as they were.
        float* list[4] = {d.pointers[0], source.data(), d.pointers[0], d.pointers[1]};
        const float gains[4] = {0.5f, 0.25f, 3.0f, 1.0f};
        const float increments[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        build(kFrames, kFrames, source.data(), list, gains, increments, 4);
        for (int f = 0; f < kFrames; ++f)
        {
            EXPECT_EQ(d.buffers[0][f], 3.0f * original[f]);
            EXPECT_EQ(d.buffers[1][f], original[f]);
            EXPECT_EQ(source[f], 0.25f * original[f]);
        }
    }
}

TEST(SplitInPlace, RampCoversRFramesThenHolds)
{
    const std::vector<float> source = signal(kFrames);
    for (const auto& build : ORV_ALL_BUILDS(splitInPlaceDouble))
    {
        std::vector<double> wide(source.begin(), source.end());
        std::vector<double> out(kFrames);
        double* list[1] = {out.data()};
        const float gains[1] = {0.0f};
        const float increments[1] = {1.0f / 40};
        build(kFrames, 40, wide.data(), list, gains, increments, 1);
        EXPECT_EQ(out[0], static_cast<double>(rampGain(0.0f, 1.0f / 40, 0)) * wide[0]);
        EXPECT_EQ(out[39], static_cast<double>(rampGain(0.0f, 1.0f / 40, 39)) * wide[39]);
        EXPECT_EQ(out[90], static_cast<double>(rampGain(0.0f, 1.0f / 40, 39)) * wide[90]);
        const float tenth[1] = {0.1f};
        const float none[1] = {0.0f};
        build(kFrames, 40, wide.data(), list, tenth, none, 1);
        EXPECT_EQ(out[7], static_cast<double>(0.1f) * wide[7]);
    }
}

TEST(SplitVolCurve, GainsWrittenBackAfterBlocksOfEight)
{
    const std::vector<float> source = signal(kFrames);
    const std::vector<float> curve(kFrames, 1.0f);
    const float g = 0.3f;
    const float i = 0.0137f;
    for (const auto& build : ORV_ALL_BUILDS(splitVolCurveFloat))
    {
        Channels d(1);
        std::vector<float> main(kFrames);
        float gains[1] = {g};
        const float increments[1] = {i};
        build(kFrames, 8, source.data(), curve.data(), main.data(), d.pointers.data(), gains, increments, 1);
        EXPECT_EQ(gains[0], g + 8.0f * i);
        EXPECT_EQ(d.buffers[0][7], (g + 8.0f * i) * source[7]);
        EXPECT_EQ(d.buffers[0][50], gains[0] * source[50]);
        EXPECT_EQ(main, source); // a curve of 1.0 copies exactly
        gains[0] = g;
        build(kFrames, 9, source.data(), curve.data(), main.data(), d.pointers.data(), gains, increments, 1);
        EXPECT_EQ(gains[0], (g + 8.0f * i) + i);
        // Short ramps step frame by frame.
        gains[0] = g;
        build(kFrames, 3, source.data(), curve.data(), main.data(), d.pointers.data(), gains, increments, 1);
        EXPECT_EQ(gains[0], ((g + i) + i) + i);
        // R = 0 leaves the gain as it was.
        gains[0] = g;
        build(kFrames, 0, source.data(), curve.data(), main.data(), d.pointers.data(), gains, increments, 1);
        EXPECT_EQ(gains[0], g);
        EXPECT_EQ(d.buffers[0][0], g * source[0]);
    }
    for (const auto& build : ORV_ALL_BUILDS(splitVolCurveDouble))
    {
        std::vector<double> wide(source.begin(), source.end());
        std::vector<double> out(kFrames);
        double* list[1] = {out.data()};
        float gains[1] = {g};
        const float increments[1] = {i};
        std::vector<float> tenth(kFrames, 0.1f);
        build(kFrames, 5, wide.data(), tenth.data(), wide.data(), list, gains, increments, 1);
        const double reached = (static_cast<double>(g) + 4.0 * static_cast<double>(i)) + static_cast<double>(i);
        EXPECT_EQ(gains[0], static_cast<float>(reached));
        EXPECT_EQ(out[60], reached * static_cast<double>(source[60]));
        // The main output was the source: it now holds source x curve (the float 0.1 widened).
        EXPECT_EQ(wide[60], static_cast<double>(0.1f) * static_cast<double>(source[60]));
    }
}

TEST(SplitVolCurve, LaterDestinationsAndTheMainOutputWin)
{
    const std::vector<float> source = signal(kFrames);
    std::vector<float> curve(kFrames, 0.5f);
    for (const auto& build : ORV_ALL_BUILDS(splitVolCurveFloat))
    {
        std::vector<float> main(kFrames);
        Channels d(1);
        float* list[2] = {main.data(), d.pointers[0]};
        float gains[2] = {2.0f, 3.0f};
        const float increments[2] = {0.0f, 0.0f};
        build(kFrames, 0, source.data(), curve.data(), main.data(), list, gains, increments, 2);
        for (int f = 0; f < kFrames; ++f)
        {
            EXPECT_EQ(main[f], 0.5f * source[f]);
            EXPECT_EQ(d.buffers[0][f], 3.0f * source[f]);
        }
    }
}

TEST(SplitVu, CopiesMetersAndSplits)
{
    for (int b = 0; b < 5; ++b)
    {
        const auto build = ORV_ALL_BUILDS(splitVuFloat)[b];
        std::vector<float> source(kFrames, 0.1f);
        source[17] = -0.75f;
        source[18] = -0.0f;
        source[19] = 1e-42f;
        std::vector<float> main(kFrames);
        std::atomic<float> vu{0.0f};
        EXPECT_TRUE(build(kFrames, 8, source.data(), main.data(), nullptr, nullptr, nullptr, 0, &vu));
        EXPECT_EQ(vu.load(), 0.75f);
        EXPECT_EQ(0, std::memcmp(main.data(), source.data(), kFrames * sizeof(float)));
        // A held peak above the block stays.
        std::vector<float> quiet = signal(kFrames, 0.25f / 0.91f);
        vu = 0.5f;
        build(kFrames, 0, quiet.data(), main.data(), nullptr, nullptr, nullptr, 0, &vu);
        EXPECT_EQ(vu.load(), 0.5f);
        // Frame count 0 writes nothing and leaves the VU value.
        main.assign(kFrames, -9.0f);
        Channels d(9);
        std::vector<float> gains(9, 0.5f);
        std::vector<float> increments(9, 0.0f);
        build(0, 0, source.data(), main.data(), d.pointers.data(), gains.data(), increments.data(), 9, &vu);
        EXPECT_EQ(main[0], -9.0f);
        EXPECT_EQ(d.buffers[8][0], -9.0f);
        EXPECT_EQ(vu.load(), 0.5f);
        // Nine destinations behave like eight.
        for (int k = 0; k < 9; ++k)
            gains[k] = 0.125f * static_cast<float>(k + 1);
        vu = 0.0f;
        build(kFrames, kFrames, source.data(), main.data(), d.pointers.data(), gains.data(), increments.data(), 9, &vu);
        for (int k = 0; k < 9; ++k)
            for (int f = 0; f < kFrames; ++f)
                ASSERT_EQ(d.buffers[k][f], gains[k] * source[f]) << kBuildNames[b] << " " << k << " " << f;
        EXPECT_EQ(vu.load(), 0.75f);
        EXPECT_EQ(main, source);
        // Switching one destination on over the whole block.
        increments[4] = 1.0f / kFrames;
        gains[4] = 0.0f;
        build(kFrames, kFrames, source.data(), main.data(), d.pointers.data(), gains.data(), increments.data(), 9, &vu);
        EXPECT_EQ(d.buffers[4][0], source[0] * (1.0f / kFrames));
        EXPECT_EQ(d.buffers[4][99], source[99] * rampGain(0.0f, 1.0f / kFrames, 99));
        EXPECT_EQ(d.buffers[3][50], gains[3] * source[50]);
    }
}

TEST(SplitVu, DoubleInstance)
{
    for (const auto& build : ORV_ALL_BUILDS(splitVuDouble))
    {
        const double source[3] = {1.0, -0.3, 0.2};
        double main[3];
        double out[3];
        double* list[1] = {out};
        const float gains[1] = {0.1f};
        const float increments[1] = {0.0f};
        std::atomic<double> vu{0.25};
        build(3, 0, source, main, list, gains, increments, 1, &vu);
        EXPECT_EQ(out[0], 0.100000001490116119384765625);
        EXPECT_EQ(vu.load(), 1.0);
        // The reader takes the peak and resets it; the next block raises it again.
        EXPECT_EQ(vu.exchange(0.0), 1.0);
        build(2, 0, source + 1, main, list, gains, increments, 1, &vu);
        EXPECT_EQ(vu.load(), 0.3);
    }
}

TEST(SplitVu, ReadersTakeThePeakSinceTheLastRead)
{
    std::atomic<float> record[3] = {0.0f, 0.0f, 0.0f};
    const float loud[4] = {0.1f, -0.9f, 0.2f, 0.0f};
    const float quiet[4] = {0.1f, 0.05f, -0.2f, 0.0f};
    float main[4];
    splitVuFloat(4, 0, loud, main, nullptr, nullptr, nullptr, 0, &record[0]);
    splitVuFloat(4, 0, quiet, main, nullptr, nullptr, nullptr, 0, &record[1]);
    EXPECT_EQ(takeVuMaximum(record, 3), 0.9f);
    EXPECT_EQ(takeVuMaximum(record, 3), 0.0f);
    EXPECT_EQ(takeVuMaximum(record, 0), 0.0f);
    splitVuFloat(4, 0, quiet, main, nullptr, nullptr, nullptr, 0, &record[2]);
    EXPECT_EQ(takeVuPeak(record, 2), 0.2f);
    EXPECT_EQ(record[2].load(), 0.0f);
    splitVuFloat(4, 0, loud, main, nullptr, nullptr, nullptr, 0, &record[0]);
    splitVuFloat(4, 0, quiet, main, nullptr, nullptr, nullptr, 0, &record[0]);
    float peaks[3];
    takeVuPeaks(record, 3, peaks);
    EXPECT_EQ(peaks[0], 0.9f); // the quieter block did not lower the held peak
    EXPECT_EQ(peaks[1], 0.0f);
    EXPECT_EQ(record[0].load(), 0.0f);
}

// A reader taking peaks while the kernel raises them on another thread: a reset is never undone by a block
// that started before it (the held peak of 1.0 is taken exactly once), and the last block's peak is kept.
TEST(SplitVu, ConcurrentReadersLoseNoReset)
{
    std::atomic<float> vu{1.0f};
    std::atomic<bool> done{false};
    int takenFull = 0;
    float lastTaken = 0.0f;
    std::thread reader([&] {
        while (!done.load())
        {
            const float peak = takeVuPeak(&vu, 0);
            takenFull += peak == 1.0f;
            lastTaken = peak > 0.0f ? peak : lastTaken;
        }
    });
    std::vector<float> block(64, 0.0f);
    std::vector<float> main(64);
    for (int i = 1; i <= 20000; ++i)
    {
        block[i % 64] = 0.25f;
        splitVuFloat(64, 0, block.data(), main.data(), nullptr, nullptr, nullptr, 0, &vu);
    }
    done = true;
    reader.join();
    if (vu.load() == 1.0f)
        ++takenFull;
    EXPECT_EQ(takenFull, 1);
    EXPECT_TRUE(vu.load() >= 0.25f || lastTaken == 0.25f);
}
