// Every build of every kernel gives the bits of the baseline build on one table of inputs: full scale,
// halves, subnormals, +-2^31, random samples and NaN patterns, at gains 1.0, 0.5, 2.0 and 0.1, on aligned
// and misaligned buffers.
#include "audioengine/kernels/tests/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using namespace Morvellan::Kernels;
using namespace Morvellan::Kernels::Testing;

namespace {

constexpr int kCount = 1003;
constexpr float kGains[] = {1.0f, 0.5f, 2.0f, 0.1f};
constexpr int kOffsets[] = {0, 1};

template <class T>
std::vector<T> sampleTable(bool withNaN)
{
    std::vector<T> table = {T(1), T(-1), T(0.5), T(-0.5), T(0.25), T(1.5), T(-1.5), T(0), -T(0),
                            T(0x1p-16), T(-0x1p-16), T(1e-40), T(-1e-40), T(0x1p31), T(-0x1p31),
                            T(0.99), T(-0.999), T(0.999), T(127.0 / 128), T(32767.0 / 32768),
                            T(8388607.0 / 8388608), T(0.4999999701976776 / 32768), T(2.5 / 32768), T(-2.5 / 32768),
                            T(3.0), T(-3.0), T(1e30), T(-1e30)};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-1.3, 1.3);
    while (table.size() < kCount + 8)
        table.push_back(static_cast<T>(spread(random)));
    if (withNaN)
    {
        table[40] = std::numeric_limits<T>::quiet_NaN();
        table[kCount - 1] = -std::numeric_limits<T>::quiet_NaN();
    }
    return table;
}

std::vector<uint8_t> byteTable()
{
    std::vector<uint8_t> table = {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00,
                                  0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 0x00, 0x80, 0xFF, 0x00};
    std::mt19937 random(11);
    while (table.size() < 8 * (kCount + 8))
        table.push_back(static_cast<uint8_t>(random()));
    return table;
}

template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

template <class R>
uint64_t resultBits(R value)
{
    return bitsOf(value);
}

// Runs one kernel in every build on copies of the same buffers and compares everything it may write.
template <class Builds, class Call>
void compareBuilds(const std::string& name, const Builds& builds, Call call)
{
    const auto reference = call(builds[0]);
    for (int b = 1; b < 5; ++b)
    {
        const auto result = call(builds[b]);
        EXPECT_TRUE(result == reference) << name << " differs in the " << kBuildNames[b] << " build";
    }
}

struct Outcome
{
    std::vector<uint8_t> written;
    uint64_t result = 0;
    bool operator==(const Outcome&) const = default;
};

template <class T>
std::vector<uint8_t> asBytes(const std::vector<T>& values)
{
    std::vector<uint8_t> out(values.size() * sizeof(T));
    if (!out.empty())
        std::memcpy(out.data(), values.data(), out.size());
    return out;
}

template <class Dst, class Builds>
void checkRead(const char* name, const Builds& builds)
{
    const std::vector<uint8_t> source = byteTable();
    for (float gain : kGains)
        for (int offset : kOffsets)
            compareBuilds(name, builds, [&](auto kernel) {
                std::vector<Dst> out(kCount + 2, Dst(-7));
                Outcome o;
                o.result = kernel(source.data() + offset, out.data() + offset, kCount, gain);
                o.written = asBytes(out);
                return o;
            });
}

template <class Dst, class Builds>
void checkReadShift(const char* name, const Builds& builds)
{
    const std::vector<uint8_t> source = byteTable();
    for (int shift : {0, 8, 31})
        for (float gain : kGains)
            compareBuilds(name, builds, [&](auto kernel) {
                std::vector<Dst> out(kCount + 2, Dst(-7));
                Outcome o;
                o.result = kernel(source.data() + 1, out.data() + 1, kCount, shift, gain);
                o.written = asBytes(out);
                return o;
            });
}

template <class Dst, class Builds>
void checkSplit(const char* name, const Builds& builds)
{
    const std::vector<uint8_t> source = byteTable();
    for (float gain : kGains)
        for (float other : {1.0f, 0.5f})
            compareBuilds(name, builds, [&](auto kernel) {
                std::vector<Dst> left(kCount / 2 + 1), right(kCount / 2 + 1);
                Outcome o;
                o.result = kernel(source.data() + 1, left.data(), right.data(), kCount / 2, gain, other);
                o.written = asBytes(left);
                const std::vector<uint8_t> r = asBytes(right);
                o.written.insert(o.written.end(), r.begin(), r.end());
                return o;
            });
}

template <class Src, class Call>
void checkWriteWith(const char* name, Call call)
{
    for (bool withNaN : {false, true})
        for (float gain : kGains)
            for (int offset : kOffsets)
            {
                const std::vector<Src> table = sampleTable<Src>(withNaN);
                call(table, gain, offset, withNaN);
            }
    (void)name;
}

// The peak of a block holding a NaN is left open; only the samples must agree there.
template <class Src, class Builds>
void checkWrite(const char* name, const Builds& builds)
{
    checkWriteWith<Src>(name, [&](const std::vector<Src>& table, float gain, int offset, bool withNaN) {
        compareBuilds(name, builds, [&](auto kernel) {
            std::vector<uint8_t> out(8 * (kCount + 2), 0xEE);
            Outcome o;
            const float peak = kernel(table.data() + offset, out.data() + offset, kCount, gain);
            o.result = withNaN ? 0 : resultBits(peak);
            o.written = out;
            return o;
        });
    });
}

template <class Src, class Builds>
void checkWriteClear(const char* name, const Builds& builds)
{
    checkWriteWith<Src>(name, [&](const std::vector<Src>& table, float gain, int offset, bool withNaN) {
        for (bool clear : {false, true})
            compareBuilds(name, builds, [&](auto kernel) {
                std::vector<Src> source = table;
                std::vector<uint8_t> out(8 * (kCount + 2), 0xEE);
                Outcome o;
                const float peak = kernel(source.data() + offset, out.data() + offset, kCount, clear, gain);
                o.result = withNaN ? 0 : resultBits(peak);
                o.written = out;
                const std::vector<uint8_t> s = asBytes(source);
                o.written.insert(o.written.end(), s.begin(), s.end());
                return o;
            });
    });
}

template <class Src, class Builds>
void checkWriteShift(const char* name, const Builds& builds)
{
    checkWriteWith<Src>(name, [&](const std::vector<Src>& table, float gain, int offset, bool withNaN) {
        for (int shift : {0, 8, 31})
            compareBuilds(name, builds, [&](auto kernel) {
                std::vector<Src> source = table;
                std::vector<uint8_t> out(8 * (kCount + 2), 0xEE);
                Outcome o;
                const float peak = kernel(source.data() + offset, out.data() + offset, kCount, shift == 8, shift, gain);
                o.result = withNaN ? 0 : resultBits(peak);
                o.written = out;
                return o;
            });
    });
}

template <class Src, class Builds>
void checkTwoChannels(const char* name, const Builds& builds, int destinations)
{
    checkWriteWith<Src>(name, [&](const std::vector<Src>& table, float gain, int offset, bool withNaN) {
        compareBuilds(name, builds, [&](auto kernel) {
            std::vector<uint8_t> out(16 * (kCount + 2), 0xEE);
            Outcome o;
            const Src* left = table.data() + offset;
            const Src* right = table.data() + 3;
            if constexpr (requires { kernel(left, right, out.data(), out.data(), 0, gain, 0.5f); })
            {
                const auto r = kernel(left, right, out.data() + offset, out.data() + 8 * kCount, kCount / 2, gain, 0.5f);
                o.result = withNaN ? 0 : resultBits(r);
            }
            else
            {
                const auto r = kernel(left, right, out.data() + offset, kCount / 2, gain, 0.5f);
                o.result = withNaN ? 0 : resultBits(r);
            }
            o.written = out;
            return o;
        });
    });
    (void)destinations;
}

} // namespace

TEST(KernelBuildsAgree, ConversionKernels)
{
#define ORV_KERNEL_GROUPS
#define ORV_READ(order, name, Dst) checkRead<Dst>(#name, ORV_ALL_BUILDS(name));
#define ORV_READ_SHIFT(order, name, Dst) checkReadShift<Dst>(#name, ORV_ALL_BUILDS(name));
#define ORV_SPLIT(order, name, Dst) checkSplit<Dst>(#name, ORV_ALL_BUILDS(name));
#define ORV_WRITE(order, name, Src) checkWrite<Src>(#name, ORV_ALL_BUILDS(name));
#define ORV_WRITE_CLEAR(order, name, Src) checkWriteClear<Src>(#name, ORV_ALL_BUILDS(name));
#define ORV_WRITE_SHIFT(order, name, Src) checkWriteShift<Src>(#name, ORV_ALL_BUILDS(name));
#define ORV_INTERLEAVE(order, name, Src) checkTwoChannels<Src>(#name, ORV_ALL_BUILDS(name), 1);
#define ORV_MIX_MONO(order, name, Src) checkTwoChannels<Src>(#name, ORV_ALL_BUILDS(name), 1);
#define ORV_MIX_DUAL(order, name, Src) checkTwoChannels<Src>(#name, ORV_ALL_BUILDS(name), 2);
#include "audioengine/kernels/ConversionKernelList.h"
#undef ORV_KERNEL_GROUPS
#undef ORV_READ
#undef ORV_READ_SHIFT
#undef ORV_SPLIT
#undef ORV_WRITE
#undef ORV_WRITE_CLEAR
#undef ORV_WRITE_SHIFT
#undef ORV_INTERLEAVE
#undef ORV_MIX_MONO
#undef ORV_MIX_DUAL
}

namespace {

template <class T>
struct SplitCase
{
    int frames;
    int rampFrames;
    int destinations;
    bool ramping;
};

template <class T>
struct SplitBuffers
{
    SplitBuffers(int frames, int destinations)
        : source(sampleTable<T>(false)), main(frames), outputs(destinations, std::vector<T>(frames, T(-9)))
    {
        source.resize(frames);
        for (auto& o : outputs)
            pointers.push_back(o.data());
        for (int d = 0; d < destinations; ++d)
        {
            gains.push_back(0.1f * static_cast<float>(d + 1));
            increments.push_back(0.0f);
        }
    }
    Outcome outcome(bool result) const
    {
        Outcome o;
        o.result = result;
        o.written = asBytes(main);
        for (const auto& out : outputs)
        {
            const std::vector<uint8_t> b = asBytes(out);
            o.written.insert(o.written.end(), b.begin(), b.end());
        }
        const std::vector<uint8_t> g = asBytes(gains);
        o.written.insert(o.written.end(), g.begin(), g.end());
        return o;
    }
    std::vector<T> source;
    std::vector<T> main;
    std::vector<std::vector<T>> outputs;
    std::vector<T*> pointers;
    std::vector<float> gains;
    std::vector<float> increments;
};

const SplitCase<void> kSplitCases[] = {
    {100, 0, 0, false}, {100, 64, 0, true},   {100, 32, 1, true},  {1003, 100, 3, true},
    {1003, 0, 8, true}, {1003, 1003, 9, true}, {64, 64, 8, false}, {1003, 17, 2, true},
};

template <class T, class Builds, class Call>
void checkSplitKernel(const char* name, const Builds& builds, Call call)
{
    for (const SplitCase<void>& c : kSplitCases)
    {
        compareBuilds(name, builds, [&](auto kernel) {
            SplitBuffers<T> buffers(c.frames, c.destinations);
            if (c.ramping)
                for (int d = 0; d < c.destinations; ++d)
                    buffers.increments[d] = (d % 2 ? -1.0f : 1.0f) / static_cast<float>(c.rampFrames + 3);
            return call(kernel, buffers, c);
        });
    }
}

} // namespace

TEST(KernelBuildsAgree, SplitKernels)
{
    auto ramp = [](auto kernel, auto& b, const SplitCase<void>& c) {
        const bool r = kernel(c.frames, c.rampFrames, b.source.data(), b.main.data(), b.pointers.data(),
                              b.gains.data(), 0.0f, 1.0f / static_cast<float>(c.rampFrames + 1), b.increments.data(),
                              c.destinations);
        return b.outcome(r);
    };
    checkSplitKernel<float>("splitVolRampFloat", ORV_ALL_BUILDS(splitVolRampFloat), ramp);
    checkSplitKernel<double>("splitVolRampDouble", ORV_ALL_BUILDS(splitVolRampDouble), ramp);
    auto inPlace = [](auto kernel, auto& b, const SplitCase<void>& c) {
        if (c.destinations > 1)
            b.pointers[1] = b.source.data();
        const bool r = kernel(c.frames, c.rampFrames, b.source.data(), b.pointers.data(), b.gains.data(),
                              b.increments.data(), c.destinations);
        Outcome o = b.outcome(r);
        const std::vector<uint8_t> s = asBytes(b.source);
        o.written.insert(o.written.end(), s.begin(), s.end());
        return o;
    };
    checkSplitKernel<float>("splitInPlaceFloat", ORV_ALL_BUILDS(splitInPlaceFloat), inPlace);
    checkSplitKernel<double>("splitInPlaceDouble", ORV_ALL_BUILDS(splitInPlaceDouble), inPlace);
    auto curve = [](auto kernel, auto& b, const SplitCase<void>& c) {
        std::vector<float> factors(c.frames);
        for (int f = 0; f < c.frames; ++f)
            factors[f] = 0.001f * static_cast<float>(f);
        const bool r = kernel(c.frames, c.rampFrames, b.source.data(), factors.data(), b.main.data(),
                              b.pointers.data(), b.gains.data(), b.increments.data(), c.destinations);
        return b.outcome(r);
    };
    checkSplitKernel<float>("splitVolCurveFloat", ORV_ALL_BUILDS(splitVolCurveFloat), curve);
    checkSplitKernel<double>("splitVolCurveDouble", ORV_ALL_BUILDS(splitVolCurveDouble), curve);
    auto vu = [](auto kernel, auto& b, const SplitCase<void>& c) {
        using T = std::decay_t<decltype(b.source[0])>;
        std::atomic<T> peak{T(0.25)};
        const bool r = kernel(c.frames, c.rampFrames, b.source.data(), b.main.data(), b.pointers.data(),
                              b.gains.data(), b.increments.data(), c.destinations, &peak);
        Outcome o = b.outcome(r);
        o.result ^= bitsOf(peak.load());
        return o;
    };
    checkSplitKernel<float>("splitVuFloat", ORV_ALL_BUILDS(splitVuFloat), vu);
    checkSplitKernel<double>("splitVuDouble", ORV_ALL_BUILDS(splitVuDouble), vu);
}

TEST(KernelBuildsAgree, CurveKernels)
{
    const int32_t positions[] = {0, 3, 3, 500, 501, 1003};
    const double values[] = {0.1, 0.7, -0.2, 1.0 / 3, 0.9, 0.0};
    const float floatValues[] = {0.1f, 0.7f, -0.2f, 1.0f / 3, 0.9f, 0.0f};
    compareBuilds("interpolateBreakpoints", ORV_ALL_BUILDS(interpolateBreakpoints), [&](auto kernel) {
        std::vector<float> out(1005, -9.0f);
        Outcome o;
        o.result = kernel(positions, values, 6, out.data());
        o.written = asBytes(out);
        return o;
    });
    compareBuilds("interpolateFloatBreakpoints", ORV_ALL_BUILDS(interpolateFloatBreakpoints), [&](auto kernel) {
        std::vector<float> out(1005, -9.0f);
        Outcome o;
        o.result = kernel(positions, floatValues, 6, out.data());
        o.written = asBytes(out);
        return o;
    });
    compareBuilds("fillRampFloat", ORV_ALL_BUILDS(fillRampFloat), [&](auto kernel) {
        std::vector<float> out(1003);
        Outcome o;
        o.result = kernel(1003, out.data(), 0.1f, -0.7f);
        o.written = asBytes(out);
        return o;
    });
    compareBuilds("fillRampDouble", ORV_ALL_BUILDS(fillRampDouble), [&](auto kernel) {
        std::vector<float> out(1003);
        Outcome o;
        o.result = kernel(1003, out.data(), 0.1, -0.7);
        o.written = asBytes(out);
        return o;
    });
}
