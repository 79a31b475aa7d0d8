// The interpolation strategies and the dispatch of the curve-rendering kernels they call.
#include "audioengine/kernels/PreciseInterpolation.h"

#include "audioengine/kernels/InterpolationKernels.h"
#include "foundation/thread/SimdFeatureWord.h"

#include <cassert>

namespace Morvellan::Kernels {

namespace {

uint64_t unitSimdFeatureWord = getSimdFeatureWord();

constexpr DispatchOrder kInterpolationOrders[] = {
#define KERNEL(order, result, name, params, args) order,
#include "audioengine/kernels/InterpolationKernelList.h"
#undef KERNEL
};

} // namespace

uint64_t& interpolationUnitSimdFeatureWord()
{
    return unitSimdFeatureWord;
}

KernelBuild interpolationKernelBuild(InterpolationKernel kernel)
{
    return pickKernelBuild(kInterpolationOrders[static_cast<int32_t>(kernel)], usableSimdFlags(unitSimdFeatureWord));
}

bool interpolateBreakpoints(const int32_t* positions, const double* values, int32_t count, float* output)
{
    assert(count >= 1);
    ORV_KERNEL_DISPATCH(kAvx2ThenSsse3, interpolateBreakpoints, (positions, values, count, output),
                        unitSimdFeatureWord)
}

bool interpolateFloatBreakpoints(const int32_t* positions, const float* values, int32_t count, float* output)
{
    assert(count >= 1);
    ORV_KERNEL_DISPATCH(kStandard, interpolateFloatBreakpoints, (positions, values, count, output),
                        unitSimdFeatureWord)
}

bool fillRampFloat(int32_t count, float* output, float start, float end)
{
    assert(count != 1);
    ORV_KERNEL_DISPATCH(kStandard, fillRampFloat, (count, output, start, end), unitSimdFeatureWord)
}

bool fillRampDouble(int32_t count, float* output, double start, double end)
{
    assert(count != 1);
    ORV_KERNEL_DISPATCH(kStandard, fillRampDouble, (count, output, start, end), unitSimdFeatureWord)
}

} // namespace Morvellan::Kernels

namespace Morvellan::AudioEngine {

// An empty breakpoint list renders nothing: the kernel would read the value before the array.
void PreciseInterpolation::interpolate(std::span<const int32_t> positions, std::span<const double> values,
                                       std::span<float> output)
{
    if (positions.empty())
        return;
    Kernels::interpolateBreakpoints(positions.data(), values.data(), static_cast<int32_t>(positions.size()),
                                    output.data());
}

void NoInterpolation::interpolate(std::span<const int32_t> positions, std::span<const double> values,
                                  std::span<float> output)
{
    if (positions.empty())
        return;
    const size_t count = positions.size();
    float* cursor = output.data();
    for (size_t i = 0; i + 1 < count; ++i)
    {
        if (positions[i] >= positions[i + 1])
            continue;
        const float value = static_cast<float>(values[i]);
        const int64_t length = static_cast<int64_t>(positions[i + 1]) - positions[i];
        for (int64_t k = 0; k < length; ++k)
            *cursor++ = value;
    }
    *cursor = static_cast<float>(values[count - 1]);
}

} // namespace Morvellan::AudioEngine
