// The split kernels of the operators (volume ramp, in place, volume curve, VU), compiled once per
// instruction-set level (KERNEL_NS). Work runs destination by destination over chunks of frames that stay
// in the first-level cache, which gives the frame-by-frame result for every arrangement the callers may
// pass: the source is read for all destinations of a chunk before the one output that may be the source
// itself is written.
//
// Ramp gains are formed the same way in every build, so all builds give the same bits: frame f of a ramp
// uses fl(start + fl(increment x (f + 1))), and the frames after the ramp fl(start + fl(increment x R)).
// Real-time code: no allocation, no lock, no system call.
#include "audioengine/kernels/KernelBuilds.h"
#include "audioengine/kernels/KernelFormats.h"

namespace Morvellan::Kernels::KERNEL_NS {

using namespace detail;

namespace {

constexpr int32_t kChunkFrames = 256;

inline int32_t minOf(int32_t a, int32_t b) { return a < b ? a : b; }

inline float rampGain(float start, float increment, int32_t frame)
{
    return start + increment * static_cast<float>(frame + 1);
}

inline double rampGain(double start, double increment, int32_t frame)
{
    return start + increment * static_cast<double>(frame + 1);
}

// Destination gains are floats in both instances; double samples take the float gain widened.
template <class T, class G>
void rampRun(const T* source, T* output, int32_t begin, int32_t end, G start, G increment)
{
    if (source == output)
    {
        for (int32_t f = begin; f < end; ++f)
            output[f] = static_cast<T>(rampGain(start, increment, f)) * output[f];
    }
    else
    {
        for (int32_t f = begin; f < end; ++f)
            output[f] = static_cast<T>(rampGain(start, increment, f)) * source[f];
    }
}

template <class T, class G>
void scaleRun(const T* source, T* output, int32_t begin, int32_t end, G gain)
{
    const T g = static_cast<T>(gain);
    if (source == output)
    {
        for (int32_t f = begin; f < end; ++f)
            output[f] = g * output[f];
    }
    else
    {
        for (int32_t f = begin; f < end; ++f)
            output[f] = g * source[f];
    }
}

// One output over frames [begin, end) of the block: ramp frames below rampFrames, the reached gain after.
template <class T, class G>
void gainRun(const T* source, T* output, int32_t begin, int32_t end, int32_t rampFrames, G start, G increment,
             G reached)
{
    const int32_t rampEnd = minOf(end, rampFrames);
    if (begin < rampEnd)
        rampRun(source, output, begin, rampEnd, start, increment);
    const int32_t constantBegin = begin > rampFrames ? begin : rampFrames;
    if (constantBegin < end)
        scaleRun(source, output, constantBegin, end, reached);
}

bool anyNonZero(const float* increments, int32_t count)
{
    bool any = false;
    for (int32_t d = 0; d < count; ++d)
        any |= increments[d] != 0.0f;
    return any;
}

// The destinations of one chunk, in list order. With ramping off every destination keeps its start gain.
template <class T>
void splitChunk(const T* source, T* const* destinations, const float* gains, const float* increments,
                int32_t count, bool ramping, int32_t rampFrames, int32_t begin, int32_t end, const T* skip)
{
    for (int32_t d = 0; d < count; ++d)
    {
        if (destinations[d] == skip)
            continue;
        if (ramping)
        {
            const float reached = increments[d] * static_cast<float>(rampFrames) + gains[d];
            gainRun(source, destinations[d], begin, end, rampFrames, gains[d], increments[d], reached);
        }
        else
        {
            scaleRun(source, destinations[d], begin, end, gains[d]);
        }
    }
}

template <class T, class G>
bool splitVolRamp(int32_t frames, int32_t rampFrames, const T* source, T* mainOutput, T* const* destinations,
                  const float* gains, G mainGain, G mainIncrement, const float* increments, int32_t count)
{
    const bool ramping = count >= 1 && anyNonZero(increments, count);
    const G mainReached = mainIncrement * static_cast<G>(rampFrames) + mainGain;
    for (int32_t begin = 0; begin < frames; begin += kChunkFrames)
    {
        const int32_t end = minOf(frames, begin + kChunkFrames);
        if (count >= 1)
            splitChunk(source, destinations, gains, increments, count, ramping, rampFrames, begin, end, static_cast<const T*>(nullptr));
        gainRun(source, mainOutput, begin, end, rampFrames, mainGain, mainIncrement, mainReached);
    }
    return true;
}

template <class T>
bool splitInPlace(int32_t frames, int32_t rampFrames, T* source, T* const* destinations, const float* gains,
                  const float* increments, int32_t count)
{
    if (count <= 0)
        return true;
    const bool ramping = anyNonZero(increments, count);
    if (!ramping)
        rampFrames = 0;
    // A destination that is the source itself is written last in each chunk; when the list names the
    // source more than once, the later entry wins as it would frame by frame.
    int32_t sourceEntry = -1;
    for (int32_t d = 0; d < count; ++d)
        sourceEntry = destinations[d] == source ? d : sourceEntry;
    for (int32_t begin = 0; begin < frames; begin += kChunkFrames)
    {
        const int32_t end = minOf(frames, begin + kChunkFrames);
        splitChunk(source, destinations, gains, increments, count, ramping, rampFrames, begin, end, source);
        if (sourceEntry >= 0)
        {
            const float start = gains[sourceEntry];
            const float increment = ramping ? increments[sourceEntry] : 0.0f;
            const float reached = increment * static_cast<float>(rampFrames) + start;
            gainRun(source, source, begin, end, rampFrames, start, increment, reached);
        }
    }
    return true;
}

// The volume-curve split forms its ramp in blocks of W frames, W being the samples of a 256-bit register
// (8 floats, 4 doubles), in every build; the ramp runs in the precision of the samples.
template <class T>
bool splitVolCurve(int32_t frames, int32_t rampFrames, const T* source, const float* curve, T* mainOutput,
                   T* const* destinations, float* gains, const float* increments, int32_t count)
{
    constexpr int32_t W = 32 / static_cast<int32_t>(sizeof(T));
    for (int32_t d = 0; d < count; ++d)
    {
        T* destination = destinations[d];
        T g = static_cast<T>(gains[d]);
        const T i = static_cast<T>(increments[d]);
        int32_t f = 0;
        if (rampFrames >= W)
        {
            T lanes[W];
            for (int32_t k = 0; k < W - 2; ++k)
                lanes[k] = g + i * static_cast<T>(-(W - 1 - k));
            lanes[W - 2] = g - i;
            lanes[W - 1] = g;
            const T step = static_cast<T>(W) * i;
            const int32_t blockEnd = rampFrames / W * W;
            for (; f < blockEnd; f += W)
            {
                for (int32_t k = 0; k < W; ++k)
                {
                    lanes[k] = lanes[k] + step;
                    destination[f + k] = lanes[k] * source[f + k];
                }
            }
            g = lanes[W - 1];
        }
        for (; f < rampFrames; ++f)
        {
            g = g + i;
            destination[f] = g * source[f];
        }
        for (; f < frames; ++f)
            destination[f] = g * source[f];
        gains[d] = static_cast<float>(g);
    }
    if (mainOutput == source)
    {
        for (int32_t f = 0; f < frames; ++f)
            mainOutput[f] = static_cast<T>(curve[f]) * mainOutput[f];
    }
    else
    {
        for (int32_t f = 0; f < frames; ++f)
            mainOutput[f] = static_cast<T>(curve[f]) * source[f];
    }
    return true;
}

// The VU entry is shared with the operator's readers on other threads, which take it and reset it to 0;
// the block's peak is merged with a compare-and-swap so that neither a reset nor a higher peak is lost.
template <class T>
void raiseVu(std::atomic<T>* vu, T peak)
{
    T current = vu->load(std::memory_order_relaxed);
    while (peak > current && !vu->compare_exchange_weak(current, peak, std::memory_order_relaxed))
    {
    }
}

template <class T>
bool splitVu(int32_t frames, int32_t rampFrames, const T* source, T* mainOutput, T* const* destinations,
             const float* gains, const float* increments, int32_t count, std::atomic<T>* vu)
{
    if (frames <= 0)
        return true;
    const bool ramping = count >= 1 && anyNonZero(increments, count);
    if (!ramping)
        rampFrames = 0;
    MagnitudeBits<T> peak = 0;
    for (int32_t begin = 0; begin < frames; begin += kChunkFrames)
    {
        const int32_t end = minOf(frames, begin + kChunkFrames);
        if (count >= 1)
            splitChunk(source, destinations, gains, increments, count, ramping, rampFrames, begin, end, static_cast<const T*>(nullptr));
        if (mainOutput != source)
        {
            for (int32_t f = begin; f < end; ++f)
                mainOutput[f] = source[f];
        }
        for (int32_t f = begin; f < end; ++f)
            peak = maxOf(peak, magnitudeBits(source[f]));
    }
    raiseVu(vu, magnitudeOf(peak));
    return true;
}

} // namespace

bool splitVolRampFloat(int32_t frames, int32_t rampFrames, const float* source, float* mainOutput,
                       float* const* destinations, const float* gains, float mainGain, float mainIncrement,
                       const float* increments, int32_t count)
{
    return splitVolRamp(frames, rampFrames, source, mainOutput, destinations, gains, mainGain, mainIncrement,
                        increments, count);
}

bool splitVolRampDouble(int32_t frames, int32_t rampFrames, const double* source, double* mainOutput,
                        double* const* destinations, const float* gains, double mainGain, double mainIncrement,
                        const float* increments, int32_t count)
{
    return splitVolRamp(frames, rampFrames, source, mainOutput, destinations, gains, mainGain, mainIncrement,
                        increments, count);
}

bool splitInPlaceFloat(int32_t frames, int32_t rampFrames, float* source, float* const* destinations,
                       const float* gains, const float* increments, int32_t count)
{
    return splitInPlace(frames, rampFrames, source, destinations, gains, increments, count);
}

bool splitInPlaceDouble(int32_t frames, int32_t rampFrames, double* source, double* const* destinations,
                        const float* gains, const float* increments, int32_t count)
{
    return splitInPlace(frames, rampFrames, source, destinations, gains, increments, count);
}

bool splitVolCurveFloat(int32_t frames, int32_t rampFrames, const float* source, const float* curve,
                        float* mainOutput, float* const* destinations, float* gains, const float* increments,
                        int32_t count)
{
    return splitVolCurve(frames, rampFrames, source, curve, mainOutput, destinations, gains, increments, count);
}

bool splitVolCurveDouble(int32_t frames, int32_t rampFrames, const double* source, const float* curve,
                         double* mainOutput, double* const* destinations, float* gains, const float* increments,
                         int32_t count)
{
    return splitVolCurve(frames, rampFrames, source, curve, mainOutput, destinations, gains, increments, count);
}

bool splitVuFloat(int32_t frames, int32_t rampFrames, const float* source, float* mainOutput,
                  float* const* destinations, const float* gains, const float* increments, int32_t count,
                  std::atomic<float>* vu)
{
    return splitVu(frames, rampFrames, source, mainOutput, destinations, gains, increments, count, vu);
}

bool splitVuDouble(int32_t frames, int32_t rampFrames, const double* source, double* mainOutput,
                   double* const* destinations, const float* gains, const float* increments, int32_t count,
                   std::atomic<double>* vu)
{
    return splitVu(frames, rampFrames, source, mainOutput, destinations, gains, increments, count, vu);
}

} // namespace Morvellan::Kernels::KERNEL_NS
