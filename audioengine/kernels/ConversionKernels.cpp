// Dispatch functions of the sample conversion kernels (the audio accessor's converters call these).
#include "audioengine/kernels/ConversionKernels.h"

#include "foundation/thread/SimdFeatureWord.h"

namespace Morvellan::Kernels {

namespace {

uint64_t unitSimdFeatureWord = getSimdFeatureWord();

constexpr DispatchOrder kConversionOrders[] = {
#define KERNEL(order, result, name, params, args) order,
#include "audioengine/kernels/ConversionKernelList.h"
#undef KERNEL
};

} // namespace

uint64_t& conversionUnitSimdFeatureWord()
{
    return unitSimdFeatureWord;
}

KernelBuild conversionKernelBuild(ConversionKernel kernel)
{
    return pickKernelBuild(kConversionOrders[static_cast<int32_t>(kernel)], usableSimdFlags(unitSimdFeatureWord));
}

#define KERNEL(order, result, name, params, args) \
    result name params \
    { \
        ORV_KERNEL_DISPATCH(order, name, args, unitSimdFeatureWord) \
    }
#include "audioengine/kernels/ConversionKernelList.h"
#undef KERNEL

} // namespace Morvellan::Kernels
