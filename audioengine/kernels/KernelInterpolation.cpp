// The curve-rendering kernels, compiled once per instruction-set level (KERNEL_NS). Every frame of a
// segment is formed afresh from its own index (start + k x slope, a separate multiply and add), never as a
// running sum, so long segments do not drift and every build writes the same floats.
#include "audioengine/kernels/KernelBuilds.h"

namespace Morvellan::Kernels::KERNEL_NS {

bool interpolateBreakpoints(const int32_t* positions, const double* values, int32_t count, float* output)
{
    float* cursor = output;
    for (int32_t i = 0; i + 1 < count; ++i)
    {
        const int32_t length =
            static_cast<int32_t>(static_cast<uint32_t>(positions[i + 1]) - static_cast<uint32_t>(positions[i]));
        if (length <= 0)
            continue;
        const double start = values[i];
        const double slope = (values[i + 1] - start) / static_cast<double>(length);
        for (int32_t k = 0; k < length; ++k)
            cursor[k] = static_cast<float>(start + static_cast<double>(k) * slope);
        cursor += length;
    }
    *cursor = static_cast<float>(values[count - 1]);
    return true;
}

// Float values and float arithmetic; the cursor also moves by lengths of zero or less.
bool interpolateFloatBreakpoints(const int32_t* positions, const float* values, int32_t count, float* output)
{
    float* cursor = output;
    for (int32_t i = 0; i + 1 < count; ++i)
    {
        const int32_t length =
            static_cast<int32_t>(static_cast<uint32_t>(positions[i + 1]) - static_cast<uint32_t>(positions[i]));
        const float start = values[i];
        const float difference = values[i + 1] - start;
        const float divisor = static_cast<float>(length);
        for (int32_t k = 0; k < length; ++k)
            cursor[k] = start + static_cast<float>(k) * difference / divisor;
        cursor += length;
    }
    *cursor = values[count - 1];
    return true;
}

bool fillRampFloat(int32_t count, float* output, float start, float end)
{
    const float difference = end - start;
    const float divisor = static_cast<float>(count - 1);
    for (int32_t i = 0; i < count; ++i)
        output[i] = start + static_cast<float>(i) * difference / divisor;
    return true;
}

bool fillRampDouble(int32_t count, float* output, double start, double end)
{
    const double step = (end - start) / static_cast<double>(count - 1);
    for (int32_t i = 0; i < count; ++i)
        output[i] = static_cast<float>(static_cast<double>(i) * step + start);
    return true;
}

} // namespace Morvellan::Kernels::KERNEL_NS
