// Throughput of the engine kernels per build, against the plain scalar loop of each rule and against the
// compiler's own vectorisation of that loop for the same level; the 1 MiB rows compare with memcpy.
// Run by `make bench` only. Arguments: none, or a substring of the kernel names to run.
#include "audioengine/kernels/KernelBuilds.h"
#include "audioengine/kernels/bench/KernelBenchReference.h"
#include "foundation/thread/SimdFeatureWord.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Morvellan;
using namespace Morvellan::Kernels;
namespace Ref = KernelBenchReference;

namespace {

constexpr const char* kBuildNames[5] = {"baseline", "SSE2", "SSSE3", "SSE4.2", "AVX2"};
constexpr uint32_t kBuildBits[5] = {0x01, 0x02, 0x04, 0x10, 0x40};
constexpr int32_t kSizes[] = {32, 256, 4096, 262144}; // the last: 1 MiB of floats, out of cache

using Run = std::function<void(int32_t)>;

// Nanoseconds per call: the best of several timed batches of about a millisecond.
double timeOf(const Run& run, int32_t n)
{
    using Clock = std::chrono::steady_clock;
    run(n);
    int64_t calls = 1;
    for (;;)
    {
        const auto start = Clock::now();
        for (int64_t i = 0; i < calls; ++i)
            run(n);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        if (ns > 1e6 || calls > (1 << 24))
            break;
        calls *= 2;
    }
    double best = 1e300;
    for (int rep = 0; rep < 7; ++rep)
    {
        const auto start = Clock::now();
        for (int64_t i = 0; i < calls; ++i)
            run(n);
        best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls);
    }
    return best;
}

struct Buffers
{
    explicit Buffers(size_t n) : floats(n), out(n * 2), bytes(n * 8), ints(n), int16s(n)
    {
        for (size_t i = 0; i < n; ++i)
        {
            floats[i] = 0.9f * static_cast<float>((i * 7919) % 2001) / 1000.0f - 0.9f;
            ints[i] = static_cast<int32_t>(i * 2654435761u);
            int16s[i] = static_cast<int16_t>(i * 40503u);
        }
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 131u);
        for (auto& d : dests)
            d.assign(n, 0.0f);
        for (int d = 0; d < 8; ++d)
        {
            pointers[d] = dests[d].data();
            gains[d] = 0.1f * static_cast<float>(d + 1);
            increments[d] = 0.001f * static_cast<float>(d % 3);
        }
    }
    std::vector<float> floats;
    std::vector<float> out;
    std::vector<uint8_t> bytes;
    std::vector<int32_t> ints;
    std::vector<int16_t> int16s;
    std::vector<float> dests[8];
    float* pointers[8];
    float gains[8];
    float increments[8];
};

struct Case
{
    std::string name;
    size_t bytesMoved; // per sample, read plus written, for the memcpy comparison
    std::function<Run(int build, Buffers&)> kernel;
    std::function<Run(int anchor, Buffers&)> reference; // -1 scalar, 0..4 the anchor of a build
};

#define ORV_BUILD_CALL(b, name, args) \
    switch (b) \
    { \
    case 0: buildBaseline::name args; break; \
    case 1: buildSse2::name args; break; \
    case 2: buildSsse3::name args; break; \
    case 3: buildSse42::name args; break; \
    default: buildAvx2::name args; break; \
    }

#define ORV_REF_CALL(a, name, args) \
    switch (a) \
    { \
    case -1: Ref::scalar::name args; break; \
    case 0: Ref::anchorBaseline::name args; break; \
    case 1: Ref::anchorSse2::name args; break; \
    case 2: Ref::anchorSsse3::name args; break; \
    case 3: Ref::anchorSse42::name args; break; \
    default: Ref::anchorAvx2::name args; break; \
    }

std::vector<Case> cases()
{
    std::vector<Case> list;
    list.push_back({"convertInt16ToFloat", 6,
                    [](int b, Buffers& x) -> Run { return [b, &x](int32_t n) { ORV_BUILD_CALL(b, convertInt16ToFloat, (x.int16s.data(), x.out.data(), n, 0.5f)) }; },
                    [](int a, Buffers& x) -> Run { return [a, &x](int32_t n) { ORV_REF_CALL(a, int16ToFloat, (x.int16s.data(), x.out.data(), n, 0.5f)) }; }});
    list.push_back({"convertFloatToInt16", 6,
                    [](int b, Buffers& x) -> Run { return [b, &x](int32_t n) { ORV_BUILD_CALL(b, convertFloatToInt16, (x.floats.data(), x.bytes.data(), n, false, 0.5f)) }; },
                    [](int a, Buffers& x) -> Run { return [a, &x](int32_t n) { ORV_REF_CALL(a, floatToInt16, (x.floats.data(), reinterpret_cast<int16_t*>(x.bytes.data()), n, 0.5f)) }; }});
    list.push_back({"convertInt24ToFloat", 7,
                    [](int b, Buffers& x) -> Run { return [b, &x](int32_t n) { ORV_BUILD_CALL(b, convertInt24ToFloat, (x.bytes.data(), x.out.data(), n, 0.5f)) }; },
                    [](int a, Buffers& x) -> Run { return [a, &x](int32_t n) { ORV_REF_CALL(a, int24ToFloat, (x.bytes.data(), x.out.data(), n, 0.5f)) }; }});
    list.push_back({"convertFloatToInt24", 7,
                    [](int b, Buffers& x) -> Run { return [b, &x](int32_t n) { ORV_BUILD_CALL(b, convertFloatToInt24, (x.floats.data(), x.bytes.data(), n, false, 0.5f)) }; },
                    [](int a, Buffers& x) -> Run { return [a, &x](int32_t n) { ORV_REF_CALL(a, floatToInt24, (x.floats.data(), x.bytes.data(), n, 0.5f)) }; }});
    list.push_back({"splitStereoInt24SwappedToFloat", 7,
                    [](int b, Buffers& x) -> Run { return [b, &x](int32_t n) { ORV_BUILD_CALL(b, splitStereoInt24SwappedToFloat, (x.bytes.data(), x.out.data(), x.out.data() + n / 2, n / 2, 0.5f, 0.5f)) }; },
                    [](int a, Buffers& x) -> Run { return [a, &x](int32_t n) { ORV_REF_CALL(a, splitInt24SwappedToFloat, (x.bytes.data(), x.out.data(), x.out.data() + n / 2, n / 2, 0.5f)) }; }});
    list.push_back({"interleaveStereoFloatToInt24", 7,
                    [](int b, Buffers& x) -> Run { return [b, &x](int32_t n) { ORV_BUILD_CALL(b, interleaveStereoFloatToInt24, (x.floats.data(), x.floats.data() + n / 2, x.bytes.data(), n / 2, 0.5f, 0.5f)) }; },
                    [](int a, Buffers& x) -> Run { return [a, &x](int32_t n) { ORV_REF_CALL(a, interleaveFloatToInt24, (x.floats.data(), x.floats.data() + n / 2, x.bytes.data(), n / 2, 0.5f)) }; }});
    list.push_back({"convertInt32ToFloat", 8,
                    [](int b, Buffers& x) -> Run { return [b, &x](int32_t n) { ORV_BUILD_CALL(b, convertInt32ToFloat, (x.ints.data(), x.out.data(), n, 0, 0.5f)) }; },
                    [](int a, Buffers& x) -> Run { return [a, &x](int32_t n) { ORV_REF_CALL(a, int32ToFloat, (x.ints.data(), x.out.data(), n, 0.5f)) }; }});
    list.push_back({"convertFloatToInt32", 8,
                    [](int b, Buffers& x) -> Run { return [b, &x](int32_t n) { ORV_BUILD_CALL(b, convertFloatToInt32, (x.floats.data(), x.bytes.data(), n, false, 0, 0.5f)) }; },
                    [](int a, Buffers& x) -> Run { return [a, &x](int32_t n) { ORV_REF_CALL(a, floatToInt32, (x.floats.data(), reinterpret_cast<int32_t*>(x.bytes.data()), n, 0.5f)) }; }});
    list.push_back({"convertFloatToFloat (gain)", 8,
                    [](int b, Buffers& x) -> Run { return [b, &x](int32_t n) { ORV_BUILD_CALL(b, convertFloatToFloat, (x.floats.data(), x.out.data(), n, 0.5f)) }; },
                    [](int a, Buffers& x) -> Run { return [a, &x](int32_t n) { ORV_REF_CALL(a, scaleFloat, (x.floats.data(), x.out.data(), n, 0.5f)) }; }});
    list.push_back({"splitVolRampFloat (8 dest)", 40,
                    [](int b, Buffers& x) -> Run { return [b, &x](int32_t n) { ORV_BUILD_CALL(b, splitVolRampFloat, (n, std::min(n, 64), x.floats.data(), x.out.data(), x.pointers, x.gains, 1.0f, 0.0f, x.increments, 8)) }; },
                    [](int a, Buffers& x) -> Run { return [a, &x](int32_t n) { ORV_REF_CALL(a, splitRamp8, (n, std::min(n, 64), x.floats.data(), x.out.data(), x.pointers, x.gains, x.increments)) }; }});
    list.push_back({"splitVuFloat (8 dest)", 40,
                    [](int b, Buffers& x) -> Run { return [b, &x](int32_t n) { std::atomic<float> vu{0.0f}; const float none[8] = {}; ORV_BUILD_CALL(b, splitVuFloat, (n, 0, x.floats.data(), x.out.data(), x.pointers, x.gains, none, 8, &vu)) }; },
                    [](int a, Buffers& x) -> Run { return [a, &x](int32_t n) { volatile float vu = 0.0f; float r = 0.0f; ORV_REF_CALL(a, splitVu8, (n, x.floats.data(), x.out.data(), x.pointers, x.gains, vu)); (void)r; }; }});
    list.push_back({"splitInPlaceFloat (8 dest)", 36,
                    [](int b, Buffers& x) -> Run { return [b, &x](int32_t n) { ORV_BUILD_CALL(b, splitInPlaceFloat, (n, std::min(n, 64), x.floats.data(), x.pointers, x.gains, x.increments, 8)) }; },
                    [](int a, Buffers& x) -> Run { return [a, &x](int32_t n) { ORV_REF_CALL(a, splitRamp8, (n, std::min(n, 64), x.floats.data(), x.out.data(), x.pointers, x.gains, x.increments)) }; }});
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string filter = argc > 1 ? argv[1] : "";
    const uint32_t flags = static_cast<uint32_t>(getSimdFeatureWord()) & static_cast<uint32_t>(getSimdFeatureWord() >> 32);
    Buffers buffers(kSizes[3]);
    // memcpy of the same number of bytes as a kernel reads and writes, half read and half written.
    constexpr size_t kMostBytesPerSample = 40;
    std::vector<uint8_t> copyFrom(kSizes[3] * kMostBytesPerSample / 2);
    std::vector<uint8_t> copyTo(copyFrom.size());
    std::printf("%-28s %-8s %8s %10s %9s %9s %9s\n", "kernel", "build", "n", "ns/call", "x scalar", "/anchor",
                "memcpy%");
    for (const Case& c : cases())
    {
        if (!filter.empty() && c.name.find(filter) == std::string::npos)
            continue;
        for (int32_t n : kSizes)
        {
            const double scalar = timeOf(c.reference(-1, buffers), n);
            const double copy =
                timeOf([&](int32_t m) { std::memcpy(copyTo.data(), copyFrom.data(), m * c.bytesMoved / 2); }, n);
            for (int b = 0; b < 5; ++b)
            {
                if (b > 0 && !(flags & kBuildBits[b]))
                    continue;
                const double kernel = timeOf(c.kernel(b, buffers), n);
                const double anchor = timeOf(c.reference(b, buffers), n);
                std::printf("%-28s %-8s %8d %10.1f %9.2f %9.2f", c.name.c_str(), kBuildNames[b], n, kernel,
                            scalar / kernel, kernel / anchor);
                if (n == kSizes[3])
                    std::printf(" %8.0f%%", 100.0 * copy / kernel);
                std::printf("\n");
            }
        }
    }
    return 0;
}
