// Dispatch functions of the operators' split kernels. Caller guarantees that the kernels cannot check
// are asserted here, in debug builds only, so the real-time path stays as lean as the kernels.
#include "audioengine/kernels/SplitKernels.h"

#include "foundation/thread/SimdFeatureWord.h"

#include <cassert>

namespace Morvellan::Kernels {

namespace {

uint64_t unitSimdFeatureWord = getSimdFeatureWord();

constexpr DispatchOrder kSplitOrders[] = {
#define KERNEL(order, result, name, params, args) order,
#include "audioengine/kernels/SplitKernelList.h"
#undef KERNEL
};

} // namespace

uint64_t& splitUnitSimdFeatureWord()
{
    return unitSimdFeatureWord;
}

KernelBuild splitKernelBuild(SplitKernel kernel)
{
    return pickKernelBuild(kSplitOrders[static_cast<int32_t>(kernel)], usableSimdFlags(unitSimdFeatureWord));
}

#define KERNEL(order, result, name, params, args) \
    result name params \
    { \
        assert(rampFrames >= 0 && rampFrames <= (frames > 0 ? frames : 0)); \
        ORV_KERNEL_DISPATCH(order, name, args, unitSimdFeatureWord) \
    }
#include "audioengine/kernels/SplitKernelList.h"
#undef KERNEL

} // namespace Morvellan::Kernels
